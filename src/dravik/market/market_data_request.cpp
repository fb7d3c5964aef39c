/*
 * Fills the lists of a MarketDataRequest, which MarketDataResponse::resolve then answers, and
 * turns a calibration source into the CurveRequest that names its surface or cube.
 */
#include "dravik/market/market_data_request.hpp"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "dravik/instruments/cashflows/coupon_fixing.hpp"

namespace dravik {

CurveRequest request_for(const CalibrationSource& source) {
    if (const auto* cube = std::get_if<CalibrationCube>(&source))
        return {CurveKind::VolatilityCube, cube->market_index};
    // A third kind of source would need a branch of its own, since std::get throws on anything but
    // a surface here.
    return {CurveKind::VolatilitySurface, std::get<CalibrationSurface>(source).market_index};
}

void MarketDataRequest::add_curve(CurveKind kind, const MarketIndex& index) {
    CurveRequest curve{kind, index};
    if (std::ranges::find(curves, curve) == curves.end()) curves.push_back(std::move(curve));
}

void MarketDataRequest::add_policy_curves(const DiscountPolicy& policy, const DiscountTarget& target) {
    for (const MarketIndex& index : policy.discount_indices())
        add_curve(CurveKind::Discount, index);
    if (const Result<MarketIndex> chosen = policy.discount_index(target)) add_curve(CurveKind::Discount, *chosen);
}

// Fails before it appends anything. With 90 entries, room for 100 and 20 new dates, 110 are needed
// and 200 reserved, so repeated calls seldom reallocate.
Result<> MarketDataRequest::add_past_fixings(const IndexedCoupon& coupon, Date evaluation_date) {
    DRAVIK_TRY(const std::vector<Date> dates, past_fixing_dates(coupon, evaluation_date));
    // A running overnight coupon asks for one fixing a day: grow once for all of them, as often as a push would.
    if (const std::size_t needed = fixings.size() + dates.size(); needed > fixings.capacity())
        fixings.reserve(std::max(needed, 2 * fixings.capacity()));
    // Added as not optional, so one that is missing fails the request.
    for (const Date date : dates)
        fixings.push_back({coupon.market_index, date});
    return {};
}

}  // namespace dravik
