/*
 * Converts between a rate and the factor by which 1 grows over a time, in both directions and
 * under one set of conventions. Both directions first reduce the compounding rule to simple,
 * compounded or continuous, and only the compounded formula goes on to ask for a number of periods
 * per year. The templates are defined here and instantiated at the end for the number types in
 * use.
 */
#include "dravik/indices/interest_rate.hpp"

#include "dravik/ad/fwd.hpp"
#include "dravik/ad/real.hpp"
#include "dravik/core/diagnostic_text.hpp"

namespace dravik {
namespace {

constexpr double no_growth_tolerance = 1e-12;

/// `Simple`, `Compounded` or `Continuous`: the formula that applies over this time.
Compounding formula_over(double time, RateDefinition definition) {
    using enum Compounding;
    // The bound is inclusive: with two periods a year, a time of exactly 0.5 is still within one
    // period.
    const auto within_one_period = [&] { return time <= 1.0 / periods_per_year(definition.frequency); };
    switch (definition.compounding) {
        case SimpleThenCompounded: return within_one_period() ? Simple : Compounded;
        case CompoundedThenSimple: return within_one_period() ? Compounded : Simple;
        default: return definition.compounding;
    }
}

Result<double> compoundings_per_year(Frequency frequency) {
    // These values give no usable number of periods in a year, so they are turned away before
    // anything divides by it.
    if (frequency == Frequency::NoFrequency || frequency == Frequency::Once || frequency == Frequency::OtherFrequency)
        return fail::invalid_value("Invalid frequency: {}", frequency);
    return periods_per_year(frequency);
}

}  // namespace

std::string diagnostic_text(RateDefinition definition) {
    return diagnostic_record("RateDefinition", {{"day_counter", diagnostic_text(definition.day_counter)},
                                                {"compounding", diagnostic_text(definition.compounding)},
                                                {"frequency", diagnostic_text(definition.frequency)}});
}

template <Number N>
Result<N> compound_factor(N rate, RateDefinition definition, double time) {
    const Compounding formula = formula_over(time, definition);
    if (formula == Compounding::Simple) return multiply_add<N>(rate, time, 1.0);
    if (formula == Compounding::Continuous) return exp(rate * time);
    DRAVIK_TRY(const double periods, compoundings_per_year(definition.frequency));
    // With rate 0.04, two periods a year and time 1 this is 1.02 squared, or 1.0404.
    return pow(1.0 + rate / periods, periods * time);
}

template <Number N>
Result<N> implied_rate(N factor, RateDefinition definition, double time) {
    // Neither the logarithm nor the root below has a real result for such a factor, so this comes
    // before every other case.
    if (factor <= 0.0) return fail::invalid_value("Positive compound factor required");
    if (abs(value_of(factor) - 1.0) < no_growth_tolerance) {
        // The constant returned below carries no derivative, so numbers with derivatives take this
        // exit only where the formulas, which divide by time, cannot be used.
        constexpr bool plain = std::same_as<N, double>;
        if (plain && time < 0.0) return fail::invalid_value("Non-negative time required");
        if (plain || time <= 0.0) return N(0.0);
    }
    if (time <= 0.0) return fail::invalid_value("Positive time required");

    const Compounding formula = formula_over(time, definition);
    if (formula == Compounding::Simple) return (factor - 1.0) / time;
    if (formula == Compounding::Continuous) return ln(factor) / time;
    DRAVIK_TRY(const double periods, compoundings_per_year(definition.frequency));
    // Inverts the compounded formula: a factor of 1.0404 over 1 year at two periods gives the root
    // 1.02, then 0.02 * 2 = 0.04.
    return (pow(factor, 1.0 / (periods * time)) - 1.0) * periods;
}

// Other source files see only the declarations, so a further number type needs its own pair of
// lines here to link.
template Result<double> compound_factor(double, RateDefinition, double);
template Result<Real> compound_factor(Real, RateDefinition, double);
template Result<Fwd<double>> compound_factor(Fwd<double>, RateDefinition, double);
template Result<double> implied_rate(double, RateDefinition, double);
template Result<Real> implied_rate(Real, RateDefinition, double);
template Result<Fwd<double>> implied_rate(Fwd<double>, RateDefinition, double);

}  // namespace dravik
