#pragma once

#include <string>
#include <vector>

#include "addin/xl/readers.hpp"
#include "dravik/quotes/stored_quotes.hpp"
#include "dravik/termstructures/fixing_store.hpp"
#include "dravik/termstructures/fx_store.hpp"

// Market observations from worksheet ranges. Each reader skips blank rows, and stops at the first row that is wrong.
namespace dravik::addin {

/// The arguments "identifiers", "mid", "bid" and "ask" as rows of four cells, or of one when no side is given.
WorksheetResult<InputGrid> read_quote_columns(const Call& call);

/// Rows of Identifier, Mid and optionally Bid and Ask, which may begin with that header. A blank side is absent.
WorksheetResult<StoredQuotes> read_quotes_table(Date reference_date, const InputGrid& table);

/// The quotes that a curve, surface or cube is built from.
struct CurveQuoteInputs {
    /// As listed when they came alone, and otherwise sorted.
    std::vector<std::string> identifiers;
    /// Empty when the levels are left to other inputs of the context.
    StoredQuotes quotes;
};

/// A table of quotes, or a column of identifiers, which has no header and may be empty.
WorksheetResult<CurveQuoteInputs> read_curve_quote_inputs(Date reference_date, const InputGrid& table);

/// Rows of base currency, quote currency and rate, without a header.
WorksheetResult<std::vector<FxRateRecord>> read_fx_table(const InputGrid& table);

/// Rows of Market index, Date and Value, which may begin with that header.
WorksheetResult<FixingStore> read_fixings_table(const InputGrid& table);

}  // namespace dravik::addin
