#include "dravik/models/hull_white_options.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

#include "dravik/math/normal_distribution.hpp"
#include "dravik/models/option_formulas.hpp"

// Rates here are measured from the instantaneous forward rate of the expiry, which so drops out of every formula. At
// such a rate r a zero-coupon bond is worth its forward price times exp(-B r - B^2 variance / 2).
namespace dravik {
namespace {

/// Of a bond's price. Up to it an option has its intrinsic value.
constexpr double negligible_deviation = 1e-12;

/// exp(level - duration r)
struct Exponential {
    double level;
    double duration;
};

/// The logarithm of a sum of exponentials, and its slope. Scaled by the largest, since the high volatilities that a
/// calibration tries take them beyond the range of a double.
Exponential log_of_sum(std::span<const Exponential> parts, double rate) {
    double peak = -std::numeric_limits<double>::infinity();
    for (const auto& [level, duration] : parts)
        peak = std::max(peak, level - duration * rate);
    double sum = 0.0;
    double weighted_duration = 0.0;
    for (const auto& [level, duration] : parts) {
        const double share = exp(level - duration * rate - peak);
        sum += share;
        weighted_duration += share * duration;
    }
    return {peak + ln(sum), weighted_duration / sum};
}

/// The rate at which the bond is at par: where what its buyer receives equals what is paid. One of the two is a single
/// exponential, so the difference of their logarithms bends one way only and Newton's method converges from anywhere.
template <Number N>
Result<double> critical_rate(const HullWhiteBondOption<N>& option, double variance) {
    constexpr int max_iterations = 100;
    constexpr double widest_rate = 0x1p59;

    std::vector<Exponential> received;
    received.reserve(option.terms.size());
    std::vector<Exponential> paid{{0.0, 0.0}};
    for (const auto& [amount, b, discount] : option.terms) {
        const double forward_value = abs(amount) * value_of(discount) / value_of(option.expiry_discount);
        (amount > 0.0 ? received : paid).push_back({ln(forward_value) - 0.5 * b * b * variance, b});
    }

    double rate = 0.0;
    for (int iteration = 0; iteration < max_iterations && abs(rate) <= widest_rate; ++iteration) {
        const Exponential income = log_of_sum(received, rate);
        const Exponential cost = log_of_sum(paid, rate);
        const double excess = income.level - cost.level;
        const double duration = income.duration - cost.duration;
        const double step = excess / duration;
        if (abs(excess) < 1e-12 || abs(step) < 1e-10 * std::max(1.0, abs(rate))) {
            if (abs(duration) < 1e-14) return fail::unexpected("Hull-White critical-rate derivative is zero");
            return rate + step;
        }
        rate += step;
    }
    return fail::unexpected("Could not bracket the Hull-White critical short rate");
}

}  // namespace

template <Number N>
Result<N> HullWhiteBondOption<N>::price(const N& variance) const {
    // The price is stationary in the exercise boundary, so the critical rate needs no derivatives.
    DRAVIK_TRY(const double rate, critical_rate(*this, value_of(variance)));
    const double sign = sign_of(type);
    if (terms.back().bond_b * sqrt(value_of(variance)) <= negligible_deviation) {
        N moneyness = -expiry_discount;
        for (const JamshidianTerm<N>& term : terms)
            moneyness += term.amount * term.discount;
        return max(sign * moneyness, N(0.0));
    }

    // The zero-bond options share one boundary, and their strikes add up to par.
    const N deviation = sign * sqrt(variance);
    const N boundary = rate / deviation;
    N sum = -expiry_discount * norm_cdf(boundary);
    for (const auto& [amount, b, discount] : terms)
        sum += amount * discount * norm_cdf(boundary + b * deviation);
    return sign * sum;
}

template struct HullWhiteBondOption<double>;
template struct HullWhiteBondOption<Real>;

Result<std::vector<Real>> zero_bond_options(const HullWhiteBondOption<Real>& option, const Real& variance) {
    DRAVIK_TRY(const double root, critical_rate(option, value_of(variance)));
    const auto discounted_strike = [&](const JamshidianTerm<Real>& term, const Real& rate) {
        return term.discount * exp(-term.bond_b * (rate + 0.5 * term.bond_b * variance));
    };

    // One more Newton step, recorded, gives the rate the derivatives of an implicit function.
    Real excess = -option.expiry_discount;
    double duration = 0.0;
    for (const JamshidianTerm<Real>& term : option.terms) {
        const Real part = term.amount * discounted_strike(term, root);
        excess += part;
        duration += term.bond_b * value_of(part);
    }
    const Real rate = root + excess / duration;

    const Real rate_deviation = variance > 0.0 ? sqrt(variance) : Real(0.0);
    std::vector<Real> options;
    options.reserve(option.terms.size());
    for (const JamshidianTerm<Real>& term : option.terms) {
        const Real deviation = term.bond_b * rate_deviation;
        options.push_back(black_formula(option.type, term.discount, discounted_strike(term, rate),
                                        deviation <= negligible_deviation ? Real(0.0) : deviation));
    }
    return options;
}

}  // namespace dravik
