/*
 * Bootstraps piecewise flat hazard rates one CDS maturity at a time, and carries along how each
 * rate moves with the par spreads. Each `extend` solves for one new rate with the earlier ones
 * held fixed, then fills one row of the derivative matrix out of the rows above it. So maturities
 * must come in increasing order, and at most `pillar_count` of them. `survival_by_spread` turns
 * those rows into derivatives of survival probabilities by the chain rule.
 */
#include "dravik/bootstrap/hazard_strip.hpp"

#include <algorithm>
#include <cmath>

#include "dravik/math/bisection.hpp"

namespace dravik {
namespace {

// The lower end doubles as the hazard rate given to a zero spread, and the tolerance doubles as
// the bound on the swap value left at the root.
constexpr Bisection hazard_search{.lower = 1e-12, .upper = 20.0, .tolerance = 1e-12, .max_iterations = 200};

struct CdsLegs {
    /// The premium leg for a spread of 1.
    double annuity = 0.0;
    double protection = 0.0;

    // Worth to the side that receives the premium and pays for the default.
    double value(double spread) const { return spread * annuity - protection; }
};

/// Both legs are linear in the survival probabilities, which are `initial` today and `survival(i)` at the end of
/// period i. So the derivatives of those give the derivatives of the legs.
template <class Survival>
CdsLegs legs_under(std::span<const PremiumPeriod> periods, double loss_given_default, double initial,
                   const Survival& survival) {
    CdsLegs legs;
    // 1 when the legs themselves are wanted, and 0 for their derivatives, because survival to
    // today does not move with any hazard rate.
    double at_start = initial;
    for (std::size_t i = 0; i < periods.size(); ++i) {
        const double at_end = survival(i);
        // Premium is earned on the average survival over the period. With survival falling from 1
        // to 0.98, an accrual of 0.25 and a discount factor of 0.99, this adds 0.25 * 0.99 * 0.99
        // = 0.245025.
        legs.annuity += periods[i].accrual * periods[i].discount_factor * (at_start + at_end) / 2.0;
        legs.protection += loss_given_default * periods[i].discount_factor * (at_start - at_end);
        at_start = at_end;
    }
    return legs;
}

}  // namespace

HazardStrip::HazardStrip(std::size_t pillar_count, double recovery)
    : loss_given_default_(1.0 - recovery), hazard_by_spread_(pillar_count, pillar_count) {}

double HazardStrip::exposure(std::size_t pillar, double time) const {
    const double start = pillar == 0 ? 0.0 : times_[pillar - 1];
    // With pillars at 1 and 3, a time of 2 gives the second pillar 2 - 1 = 1, and a time of 0.5
    // gives -0.5, which is raised to 0.
    return std::max(std::min(time, times_[pillar]) - start, 0.0);
}

// Past the last pillar the exposures stop growing, so the probability stays at its last value. It
// is 1 while there are no pillars.
double HazardStrip::survival_probability(double time) const {
    double cumulative_hazard = 0.0;
    for (std::size_t pillar = 0; pillar < hazards_.size(); ++pillar)
        cumulative_hazard += hazards_[pillar] * exposure(pillar, time);
    return std::exp(-cumulative_hazard);
}

Result<> HazardStrip::extend(double time, double spread, std::span<const PremiumPeriod> periods) {
    // The time goes in before the rate is known: `exposure` needs it for the pillar being solved,
    // while `survival_probability` loops over `hazards_` and so still stops at the earlier
    // pillars.
    times_.push_back(time);
    DRAVIK_TRY(const double hazard, spread == 0.0 ? hazard_search.lower : par_hazard(spread, periods));
    hazards_.push_back(hazard);
    return differentiate_last_hazard(spread, periods);
}

Result<double> HazardStrip::par_hazard(double spread, std::span<const PremiumPeriod> periods) const {
    // Survival under the rates already solved. A trial rate cannot change it, so it is worked out
    // once and not at each step of the search.
    std::vector<double> survival_so_far;
    for (const PremiumPeriod& period : periods)
        survival_so_far.push_back(survival_probability(period.time));

    const auto swap_value = [&](double hazard) -> Result<double> {
        const auto survival = [&](std::size_t i) {
            const double exposed = exposure(hazards_.size(), periods[i].time);
            // Periods that end by the previous pillar do not feel the trial rate.
            return exposed == 0.0 ? survival_so_far[i] : survival_so_far[i] * std::exp(-hazard * exposed);
        };
        return legs_under(periods, loss_given_default_, 1.0, survival).value(spread);
    };
    DRAVIK_TRY(const BisectionResult found, bisection(hazard_search, swap_value));
    if (std::abs(found.value) >= hazard_search.tolerance)
        return fail::solver("Bisection did not converge in {} iterations.", hazard_search.max_iterations);
    return found.root;
}

Result<> HazardStrip::differentiate_last_hazard(double spread, std::span<const PremiumPeriod> periods) {
    std::vector<double> survival;
    for (const PremiumPeriod& period : periods)
        survival.push_back(survival_probability(period.time));
    const auto value_by_hazard = [&](std::size_t pillar) {
        // Survival is exp(-sum of rate * exposure), so its derivative by one rate is minus that
        // exposure times the survival itself.
        const auto by_hazard = [&](std::size_t i) { return -exposure(pillar, periods[i].time) * survival[i]; };
        return legs_under(periods, loss_given_default_, 0.0, by_hazard).value(spread);
    };

    // The swap stays at par as the spreads move: its own hazard rate makes up for what they and the others change.
    const std::size_t last = hazards_.size() - 1;
    const double slope = value_by_hazard(last);
    const std::span<double> by_spread = hazard_by_spread_.row(last);
    const auto surviving = [&](std::size_t i) { return survival[i]; };
    // At par the value V stays 0, so d(rate)/d(spread) = -(dV/d(spread)) / (dV/d(rate)), and
    // dV/d(spread) is the annuity. A zero slope makes this infinite or NaN, which the next check
    // turns into an error.
    by_spread[last] = -legs_under(periods, loss_given_default_, 1.0, surviving).annuity / slope;
    if (!std::isfinite(by_spread[last])) return fail::solver("The spread does not determine a hazard rate.");
    // The hazard rate given to a zero spread was not solved for, and stays where it is.
    if (spread == 0.0) return {};
    // Earlier spreads act through the earlier rates, whose rows are already complete. Those rows
    // end at their own diagonal, so the entry for the last spread is not touched again.
    for (std::size_t earlier = 0; earlier < last; ++earlier) {
        const double by_earlier_hazard = -value_by_hazard(earlier) / slope;
        for (std::size_t quote = 0; quote <= earlier; ++quote)
            by_spread[quote] += by_earlier_hazard * hazard_by_spread_(earlier, quote);
    }
    return {};
}

Matrix HazardStrip::survival_by_spread() const {
    const std::size_t count = hazards_.size();
    Matrix derivatives(count, count);
    // Carried from pillar to pillar, as the hazard up to a pillar includes that of the pillars
    // before it.
    std::vector<double> cumulative_hazard_by_spread(count);
    for (std::size_t pillar = 0; pillar < count; ++pillar) {
        const double width = exposure(pillar, times_[pillar]);
        const double survival = survival_probability(times_[pillar]);
        for (std::size_t quote = 0; quote <= pillar; ++quote) {
            cumulative_hazard_by_spread[quote] += width * hazard_by_spread_(pillar, quote);
            // The derivative of exp(-H) is -exp(-H) times that of H.
            derivatives(pillar, quote) = -survival * cumulative_hazard_by_spread[quote];
        }
    }
    return derivatives;
}

}  // namespace dravik
