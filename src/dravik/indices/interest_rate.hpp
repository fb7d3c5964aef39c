#pragma once

#include <string>

#include "dravik/ad/number.hpp"
#include "dravik/core/result.hpp"
#include "dravik/indices/compounding.hpp"
#include "dravik/time/date.hpp"
#include "dravik/time/day_counter.hpp"
#include "dravik/time/frequency.hpp"

// The formulas here exist for `double`, `Real` and `Fwd<double>`. Where they would compound at `Once`, `NoFrequency` or
// `OtherFrequency`, they fail "Invalid frequency: {}"; simple and continuous growth ignore the frequency.
namespace dravik {

/// The conventions that give a rate its meaning.
struct RateDefinition {
    DayCounter day_counter = DayCounter::Actual360;
    Compounding compounding = Compounding::Simple;
    Frequency frequency = Frequency::Annual;

    friend constexpr bool operator==(RateDefinition, RateDefinition) = default;
};

/// "RateDefinition { day_counter: Actual360, compounding: Simple, frequency: Annual }"
std::string diagnostic_text(RateDefinition definition);

/// What 1 grows to over `time` years.
template <Number N>
Result<N> compound_factor(N rate, RateDefinition definition, double time);

template <Number N>
Result<N> compound_factor(N rate, RateDefinition definition, Date start, Date end) {
    return compound_factor(rate, definition, year_fraction(definition.day_counter, start, end));
}

/// The rate at which 1 grows to `factor` over `time` years. Both must be positive, except that a factor within 1e-12
/// of 1 means a rate of 0. On doubles that holds for any time that is not negative. On numbers with derivatives it
/// holds for any time that is not positive, since otherwise the formula is needed for the derivative.
template <Number N>
Result<N> implied_rate(N factor, RateDefinition definition, double time);

template <Number N>
Result<N> implied_rate(N factor, RateDefinition definition, Date start, Date end) {
    return implied_rate(factor, definition, year_fraction(definition.day_counter, start, end));
}

struct InterestRate {
    /// 0.03 for 3%.
    double rate = 0.0;
    RateDefinition definition;

    Result<double> compound_factor(Date start, Date end) const {
        return dravik::compound_factor(rate, definition, start, end);
    }

    friend constexpr bool operator==(InterestRate, InterestRate) = default;
};

}  // namespace dravik
