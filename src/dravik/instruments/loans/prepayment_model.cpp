/*
 * Checks a prepayment model by dispatching on the variant to one `is_valid` overload for each
 * alternative, so a new alternative needs an overload here to compile.
 */
#include "dravik/instruments/loans/prepayment_model.hpp"

#include <algorithm>
#include <cmath>
#include <functional>

namespace dravik {
namespace {

// NaN fails both comparisons and so is refused without a separate test.
bool is_cpr(double rate) {
    return rate >= 0.0 && rate <= 1.0;
}

bool is_valid(NoPrepayment) {
    return true;
}

bool is_valid(ConstantCpr model) {
    return is_cpr(model.cpr);
}

bool is_valid(const CprCurve& curve) {
    using Point = std::pair<Date, double>;
    // The search looks for a neighbouring pair whose first date is equal to or later than its
    // second, so finding none proves strict ascent. An empty curve passes both tests.
    return std::ranges::all_of(curve.points, is_cpr, &Point::second) &&
           std::ranges::adjacent_find(curve.points, std::greater_equal(), &Point::first) == curve.points.end();
}

bool is_valid(const Refinancing& model) {
    return is_cpr(model.base_cpr) && is_cpr(model.maximum_cpr) && model.maximum_cpr >= model.base_cpr &&
           std::isfinite(model.incentive_multiplier) && model.incentive_multiplier >= 0.0;
}

}  // namespace

Result<> validate_prepayment_model(const PrepaymentModel& model) {
    if (std::visit([](const auto& held) { return is_valid(held); }, model)) return {};
    return fail::invalid_value("Invalid CPR parameters or curve dates");
}

}  // namespace dravik
