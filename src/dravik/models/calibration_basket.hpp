#pragma once

#include <optional>
#include <vector>

#include "dravik/bootstrap/calibration_instrument.hpp"
#include "dravik/models/calibration_configuration.hpp"
#include "dravik/quotes/stored_quotes.hpp"
#include "dravik/termstructures/volatility_source.hpp"

namespace dravik {

/// The nodes of a surface or cube to which a model is fitted.
struct SelectedBasket {
    /// Never null. It must outlive the basket.
    const VolatilitySource* source;
    /// As their identifiers describe them, in the source's order. Never empty.
    std::vector<QuoteDetails> nodes;
    /// Replaces the strike of every node, so that the first node of each smile stands for all.
    std::optional<Strike> strike;
};

/// Fails `NotFound` unless every expiry and tenor that the filters name is among the nodes kept. The tenor of a
/// surface's node is that of its index, and periods must match as written: 12M is not 1Y.
Result<SelectedBasket> select_calibration_basket(const CalibrationBasket& filters, const VolatilitySource& source);

struct CalibrationQuote {
    /// Those of the stored quote, with the basket's strike if it has one.
    QuoteDetails details;
    CalibrationInstrument instrument;
    Date maturity;
};

/// One for each smile, in order of maturity and otherwise of the nodes. Without a strike of the basket's, a smile of
/// several nodes is refused.
Result<std::vector<CalibrationQuote>> select_calibration_quotes(const SelectedBasket& basket,
                                                                const StoredQuotes& quotes, QuoteLevel level);

}  // namespace dravik
