#pragma once

#include <optional>
#include <string_view>

#include "addin/xl/call.hpp"
#include "addin/xl/worksheet_error.hpp"
#include "dravik/core/text.hpp"
#include "dravik/indices/interest_rate.hpp"
#include "dravik/instruments/date_or_tenor.hpp"

// The terms that contracts of several kinds take from their arguments in the same way.
namespace dravik::addin {

/// None for a text that is absent or blank. `parse` is handed the text as it was typed.
template <class T, class Error>
WorksheetResult<std::optional<T>> parse_unless_blank(std::optional<std::string_view> text,
                                                     Result<T, Error> (*parse)(std::string_view)) {
    if (!text || trim(*text).empty()) return std::nullopt;
    DRAVIK_TRY(T value, parse(*text));
    return value;
}

/// Exactly one of the two arguments must be more than blank. The tenor is left for the maker to resolve.
WorksheetResult<DateOrTenor> read_date_field(const Call& call, std::string_view date_parameter,
                                             std::string_view tenor_parameter);

/// Sets a maker's start from `start_date` or `start_tenor`, and then its maturity from `maturity_date` or `tenor`.
template <class Maker>
WorksheetResult<> read_term_into(Maker& maker, const Call& call) {
    DRAVIK_TRY(maker.start, read_date_field(call, "start_date", "start_tenor"));
    DRAVIK_TRY(maker.maturity, read_date_field(call, "maturity_date", "tenor"));
    return {};
}

/// From `day_counter`, `compounding` and `rate_frequency`.
WorksheetResult<RateDefinition> read_rate_definition(const Call& call);

}  // namespace dravik::addin
