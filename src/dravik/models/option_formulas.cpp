/*
 * Prices options on a forward by Black's lognormal and Bachelier's normal formula. Both Black
 * entry points check their inputs and end in one unchecked formula, which computes on plain
 * numbers and hands its derivatives to `Real` explicitly. The version in plain numbers keeps just
 * the value of that result.
 */
#include "dravik/models/option_formulas.hpp"

#include <cmath>
#include <string_view>

#include "dravik/math/normal_distribution.hpp"

namespace dravik {
namespace {

Result<> check_positive(std::string_view name, double value) {
    // Written so that NaN, which fails the comparison, is refused along with zero and negatives.
    if (value > 0.0) return {};
    return fail::invalid_value("{} must be positive", name);
}

Result<> check_lognormal(std::string_view name, double value) {
    if (std::isfinite(value) && value >= 0.0) return {};
    return fail::invalid_value("{} must be finite and non-negative, got {}", name, value);
}

Result<> check_time_to_expiry(double time) {
    return check_positive("time to expiry", time);
}

}  // namespace

Result<double> black_price(double forward, double strike, double volatility, double time) {
    DRAVIK_CHECK(check_positive("strike", strike));
    DRAVIK_CHECK(check_time_to_expiry(time));
    DRAVIK_CHECK(check_positive("volatility", volatility));
    DRAVIK_TRY(const Real price, black_option_price(OptionType::Call, forward, strike, volatility, time));
    return value_of(price);
}

Result<double> bachelier_price(double forward, double strike, double volatility, double time) {
    DRAVIK_CHECK(check_time_to_expiry(time));
    DRAVIK_CHECK(check_positive("volatility", volatility));
    const double deviation = volatility * sqrt(time);
    const double d = (forward - strike) / deviation;
    // At the money d is 0 and just the second term is left: a volatility of 0.01 over 4 years
    // gives a deviation of 0.02 and a price of about 0.008.
    return multiply_add(forward - strike, norm_cdf(d), deviation * norm_pdf(d));
}

Result<Real> black_option_price(OptionType type, const Real& forward, double strike, const Real& volatility,
                                double time) {
    DRAVIK_CHECK(check_positive("strike", strike));
    DRAVIK_CHECK(check_time_to_expiry(time));
    DRAVIK_CHECK(check_lognormal("forward", value_of(forward)));
    DRAVIK_CHECK(check_lognormal("volatility", value_of(volatility)));
    return black_formula(type, forward, strike, volatility * sqrt(time));
}

Real black_formula(OptionType type, const Real& forward, const Real& strike, const Real& deviation) {
    const double sign = sign_of(type);
    // Keeps zeros out of the logarithm and the division below. With a forward of 100 and a strike
    // of 90, a call gives 10 here and a put 0.
    if (forward == 0.0 || deviation == 0.0) return max(sign * (forward - strike), Real(0.0));

    const double f = value_of(forward);
    const double k = value_of(strike);
    const double s = value_of(deviation);
    const double moneyness = ln(f / k) / s;
    const double d1 = moneyness + 0.5 * s;
    const double d2 = moneyness - 0.5 * s;
    // These factors are also the full derivatives: the terms through d1 and d2 cancel, as f x
    // pdf(d1) equals k x pdf(d2).
    const double by_forward = sign * norm_cdf(sign * d1);
    const double by_strike = -sign * norm_cdf(sign * d2);
    // Spares the density when the derivative is not wanted; the price does not use it.
    const double by_deviation = deviation.is_linked() ? f * norm_pdf(d1) : 0.0;
    return Real::from_partials(f * by_forward + k * by_strike,
                               {{forward, by_forward}, {strike, by_strike}, {deviation, by_deviation}});
}

}  // namespace dravik
