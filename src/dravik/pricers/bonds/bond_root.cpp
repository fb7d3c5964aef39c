/*
 * Finds the rate at which a falling price meets a target. A bracket is first widened until the
 * price is at or above the target at its lower end and at or below it at its upper end, and is
 * then narrowed by Newton steps and bisection. An end that already meets the target is returned at
 * once, and a bracket that never holds the root becomes an error showing both ends.
 */
#include "dravik/pricers/bonds/bond_root.hpp"

#include <algorithm>
#include <cmath>

#include "dravik/math/bisection.hpp"

namespace dravik {
namespace {

// An absolute gap between price and target, in the units of the price.
constexpr double price_tolerance = 1e-12;
constexpr double rate_tolerance = 1e-14;
constexpr int max_widenings = 64;
constexpr int max_iterations = 256;

struct Trial {
    double rate;
    /// Of the price over the target.
    double excess;
    double slope;

    bool is_root() const { return std::abs(excess) < price_tolerance; }
};

struct Bracket {
    Trial lower;
    Trial upper;

    // Because the price falls as the rate rises, the lower rate must give the higher price. An
    // excess that is NaN fails both comparisons.
    bool holds_root() const { return lower.excess >= 0.0 && upper.excess <= 0.0; }
};

template <class Evaluate>
Result<Bracket> widened_bracket(const Evaluate& trial_at, const BondRootSearch& search) {
    Bracket bracket{};
    DRAVIK_TRY(bracket.lower, trial_at(search.lower));
    DRAVIK_TRY(bracket.upper, trial_at(search.upper));
    for (int pass = 0; pass < max_widenings && !bracket.holds_root(); ++pass) {
        // Each widening doubles the end and moves it 0.01 further: a lower end of -0.05 goes to
        // -0.11 and then -0.23, stopping at the floor. Once the floor itself prices below the
        // target, more passes cannot help.
        if (bracket.lower.excess < 0.0) {
            if (bracket.lower.rate <= search.floor) break;
            DRAVIK_TRY(bracket.lower, trial_at(std::max(2.0 * bracket.lower.rate - 0.01, search.floor)));
        }
        if (bracket.upper.excess > 0.0) {
            DRAVIK_TRY(bracket.upper, trial_at(2.0 * bracket.upper.rate + 0.01));
        }
    }
    return bracket;
}

/// Newton's method, which yields to bisection whenever its step would leave the bracket or fails to shrink: far below
/// the root a price is so convex that those steps only creep.
template <class Evaluate>
Result<double> root_between(const Evaluate& trial_at, double lower, double upper) {
    double rate = bracket_midpoint(lower, upper);
    double last_step = upper - lower;
    for (int iteration = 0; iteration < max_iterations; ++iteration) {
        DRAVIK_TRY(const Trial trial, trial_at(rate));
        if (trial.is_root()) return rate;
        (trial.excess > 0.0 ? lower : upper) = rate;

        // A zero slope makes this infinite, and the bracket test below then rejects it.
        const double newton = rate - trial.excess / trial.slope;
        // A Newton step may be at most half the last one: after a step of 0.02, one of 0.009 is
        // taken, while one of 0.015 gives way to bisection.
        const bool is_converging = std::isfinite(trial.slope) && newton >= lower && newton <= upper &&
                                   std::abs(newton - rate) <= last_step / 2.0;
        const double next = is_converging ? newton : bracket_midpoint(lower, upper);
        last_step = std::abs(next - rate);
        // For a large price, rounding alone can keep the excess above its tolerance, so a step too
        // small to matter also ends the search.
        if (last_step < rate_tolerance) return next;
        rate = next;
    }
    return fail::solver("Bond root solve did not converge after {} iterations", max_iterations);
}

}  // namespace

Result<double> bond_root_solve(const std::function<Result<Fwd<double>>(Fwd<double>)>& price, double target,
                               const BondRootSearch& search) {
    const auto trial_at = [&](double rate) -> Result<Trial> {
        DRAVIK_TRY(const Fwd<double> priced, price({rate, 1.0}));
        return Trial{rate, priced.value - target, priced.tangent};
    };
    DRAVIK_TRY(const Bracket bracket, widened_bracket(trial_at, search));
    const auto& [lower, upper] = bracket;
    if (lower.is_root()) return lower.rate;
    if (upper.is_root()) return upper.rate;
    if (!bracket.holds_root())
        return fail::solver("Could not bracket bond root: f({})={}, f({})={}", lower.rate, lower.excess, upper.rate,
                            upper.excess);
    return root_between(trial_at, lower.rate, upper.rate);
}

}  // namespace dravik
