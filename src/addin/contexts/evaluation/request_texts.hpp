#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "addin/xl/worksheet_error.hpp"
#include "dravik/pricers/request_item.hpp"

// What an evaluation is to compute, as a worksheet names it: "Value", "z_spread", "FairRate(1)". Case, underscores and
// surrounding white space do not matter.
namespace dravik::addin {

WorksheetResult<RequestItem> parse_request(std::string_view text);

/// An absent or blank text asks for the value.
WorksheetResult<RequestItem> parse_request_name(std::optional<std::string_view> text);

/// In order and with their repeats: at least one, and no more than one fair rate.
WorksheetResult<std::vector<RequestItem>> parse_requests(std::span<const std::string> texts);

/// Whether its answer is one number, and not a table.
constexpr bool is_scalar(RequestItem request) {
    return request.kind != Measure::Sensitivities && request.kind != Measure::Cashflows;
}

}  // namespace dravik::addin
