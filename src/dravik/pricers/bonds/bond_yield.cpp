/*
 * Turns dated flows into plain amounts with year fractions and discounts them all at a single
 * rate. The yield search and the duration share value_at, whose forward-mode number carries the
 * price and its slope together. lowest_yield keeps the search where growth stays positive.
 */
#include "dravik/pricers/bonds/bond_yield.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "dravik/pricers/bonds/bond_root.hpp"

namespace dravik {
namespace {

/// A return over one period of growth that still leaves something.
constexpr double nearly_total_loss = -0.999999;
constexpr double lowest_uncompounded_yield = -10.0;

}  // namespace

YieldDiscounting::YieldDiscounting(std::span<const BondCashflow> cashflows, Date settlement_date,
                                   RateDefinition definition)
    : definition_(definition) {
    payments_.reserve(cashflows.size());
    for (const auto& [amount, payment_date] : cashflows)
        payments_.push_back({value_of(amount), year_fraction(definition.day_counter, settlement_date, payment_date)});
}

Result<double> YieldDiscounting::yield_to_maturity(double dirty_value) const {
    // The floor depends on the flows: under simple interest and a last payment in 30 years it is
    // about -0.0333, which then replaces -0.05 as the lower start.
    const double floor = lowest_yield();
    return bond_root_solve([this](Fwd<double> yield) { return value_at(yield); }, dirty_value,
                           {.lower = std::max(floor, -0.05), .upper = 0.1, .floor = floor});
}

Result<double> YieldDiscounting::modified_duration(double yield) const {
    DRAVIK_TRY(const Fwd<double> price, value_at({yield, 1.0}));
    if (std::abs(price.value) < std::numeric_limits<double>::epsilon())
        return fail::invalid_value("Cannot compute duration for a zero bond price");
    // The price falls as the yield rises, so the minus sign makes the usual result positive: a
    // price of 95 with a slope of -427.5 gives 4.5.
    return -price.tangent / price.value;
}

Result<Fwd<double>> YieldDiscounting::value_at(Fwd<double> yield) const {
    Fwd<double> total;
    for (const auto& [amount, time] : payments_) {
        DRAVIK_TRY(const Fwd<double> growth, compound_factor(yield, definition_, time));
        total += amount / growth;
    }
    return total;
}

/// Keeps every compound factor positive. Simple interest takes the whole time to a payment as its one period.
double YieldDiscounting::lowest_yield() const {
    using enum Compounding;
    const Compounding compounding = definition_.compounding;
    // An exponential is positive at every yield, so the payment times need not be looked at.
    if (compounding == Continuous) return lowest_uncompounded_yield;

    const int periods = periods_per_year(definition_.frequency);
    const bool has_periods = compounding != Simple && periods > 0;
    // With two periods a year each grows by 1 + yield / 2, which puts the floor at -1.999998.
    const double floor = has_periods ? nearly_total_loss * periods : lowest_uncompounded_yield;
    const bool ends_simple = !has_periods || compounding == CompoundedThenSimple;
    // Takes the last payment for the latest, so the flows must be passed in order of date, as
    // SettledBond leaves them.
    const double longest = payments_.empty() ? 0.0 : payments_.back().time;
    return ends_simple && longest > 0.0 ? std::max(floor, nearly_total_loss / longest) : floor;
}

}  // namespace dravik
