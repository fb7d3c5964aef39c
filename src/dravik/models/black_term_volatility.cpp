/*
 * Turns the quoted volatilities of a basket into a step function of forward volatility. Each node
 * is reduced to an expiry time and a total variance, the pairs are sorted by time, and the growth
 * in variance between neighbours gives the volatility of the step between them. The differences
 * mean nothing unless the sort comes first. The first failure ends the whole bootstrap.
 */
#include "dravik/models/black_term_volatility.hpp"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "dravik/core/diagnostic_text.hpp"

namespace dravik {
namespace {

struct TotalVariance {
    double time = 0.0;
    double variance = 0.0;
};

/// The node has an expiry.
Result<TotalVariance> total_variance(const QuoteDetails& node, const SelectedBasket& basket, DayCounter day_counter) {
    const VolatilitySource& source = *basket.source;
    const std::optional<Strike> strike = basket.strike ? basket.strike : node.strike;
    if (!strike || strike->type != StrikeType::Absolute)
        return fail::invalid_value(
            "Black term-vol bootstrap requires absolute strikes (no forward curve available to resolve moneyness), got "
            "{} for {}",
            diagnostic_text(strike), node.identifier);
    if (source.shape() == VolatilityShape::Cube && !node.tenor)
        return fail::invalid_value("Calibration quote {} has no tenor (required for cube lookup)", node.identifier);
    DRAVIK_CHECK(source.check_lognormal("Black term-vol bootstrap"));

    const OptionTerm term{node.option_expiry.value(), node.tenor.value_or(Period{})};
    DRAVIK_TRY(const double volatility, source.volatility(term, strike->value));
    DRAVIK_TRY(const Date expiry, source.reference_date().advance(term.expiry));
    const double time = year_fraction(day_counter, source.reference_date(), expiry);
    if (time <= 0.0)
        return fail::invalid_value("Calibration quote {} has non-positive expiry {}", node.identifier, time);
    return TotalVariance{time, time * volatility * volatility};
}

Result<std::vector<TotalVariance>> total_variances(const SelectedBasket& basket, DayCounter day_counter) {
    std::vector<TotalVariance> totals;
    std::set<std::pair<Period, std::optional<Period>>> smiles;
    for (const QuoteDetails& node : basket.nodes) {
        if (node.vol_type == VolatilityType::Normal)
            return fail::invalid_value(
                "Black term-vol bootstrap requires Black (lognormal) vols, got a Normal quote: {}", node.identifier);
        if (!node.option_expiry)
            return fail::invalid_value("Calibration quote {} has no option expiry", node.identifier);
        // Under a basket strike the later nodes of a smile would repeat the first one's
        // volatility, and would then fail as duplicate expiries. Without such a strike nothing is
        // skipped here. Nodes that share an expiry but differ in tenor are both kept, and do end
        // in that failure.
        if (basket.strike && !smiles.emplace(*node.option_expiry, node.tenor).second) continue;
        DRAVIK_TRY(const TotalVariance total, total_variance(node, basket, day_counter));
        totals.push_back(total);
    }
    std::ranges::stable_sort(totals, {}, &TotalVariance::time);
    return totals;
}

}  // namespace

Result<PiecewiseConstantVolatility> black_term_volatility_bootstrap(const SelectedBasket& basket,
                                                                    DayCounter day_counter) {
    DRAVIK_TRY(const std::vector<TotalVariance> totals, total_variances(basket, day_counter));
    std::vector<VolatilityStep> steps;
    TotalVariance start;
    for (const TotalVariance& end : totals) {
        // The first pass compares with time 0, which `total_variance` has already ruled out, so
        // only two nodes can collide here. Periods written differently, such as 12M and 1Y,
        // collide when they reach the same date.
        if (end.time <= start.time) return fail::invalid_value("Duplicate calibration expiry at t = {}", end.time);
        const double variance = end.variance - start.variance;
        if (variance < 0.0)
            return fail::invalid_value("Negative forward variance {} on ({}, {}]", variance, start.time, end.time);
        // With 20% at t = 1 and 25% at t = 2 the variances are 0.04 and 0.125, so the second step
        // starts at 1 with sqrt(0.085), about 29.2%.
        steps.push_back({start.time, std::sqrt(variance / (end.time - start.time))});
        start = end;
    }
    return PiecewiseConstantVolatility::make(std::move(steps));
}

}  // namespace dravik
