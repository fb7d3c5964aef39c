/*
 * Turns a zero-based index into the text of a FairRate request, so a sheet can compose the request
 * from a cell. Nothing is stored in the registry, and the result is plain text rather than a
 * handle.
 */
#include <cstdint>

#include "addin/functions/declaration.hpp"
#include "addin/functions/pricing/help_texts.hpp"
#include "addin/xl/readers.hpp"
#include "dravik/pricers/request_item.hpp"

namespace dravik::addin {
namespace {

Answer create_fair_rate_request(const Call& call) {
    // The index must be a whole number that fits a signed 32-bit integer; anything else returns an
    // error from here.
    DRAVIK_TRY(const std::int32_t target, read_whole_number_cell(call["index"].value, "fair-rate target"));
    // Index 0 gives FairRate(0), a text the evaluation functions accept as their request.
    return to_string(RequestItem::fair_rate(static_cast<std::uint64_t>(target)));
}

}  // namespace

extern constexpr WorksheetFunction vj_request_fair_rate{
    .name = "VJ.REQUEST.FAIR.RATE",
    .internal_name = "vj_request_fair_rate",
    .route = Route::Definition,
    .category = Category::Pricing,
    .body = create_fair_rate_request,
    .description = "Selects a zero-based swap leg or loan coupon/spread segment for a FairRate request",
    .parameters = {takes::number("index",
                                 "Whole number from 0: the swap leg, or the loan's coupon segment, whose rate or "
                                 "spread is solved for")},
    .result = "Request text such as FairRate(0), for the request arguments of the evaluation functions.",
    .errors = pricing_errors,
};

}  // namespace dravik::addin
