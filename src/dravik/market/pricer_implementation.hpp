/*
 * Holds the choice of pricing method as a variant in which the type of the alternative is the
 * choice and its fields are the settings. Beside each configurable type stands a `describe`
 * overload, picked by a `Type` tag without needing an object, that lists the names and members of
 * its fields. The grids are plain aggregates that take any value, so their limits hold only once
 * `validate` has been called.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <variant>

#include "dravik/core/description.hpp"
#include "dravik/core/result.hpp"
#include "dravik/indices/market_index.hpp"
#include "dravik/time/day_counter.hpp"

namespace dravik {

// Both counts must be positive for `validate` to pass, and the defaults are. The day counter is
// not checked.
struct TimeGridConfiguration {
    std::uint64_t steps_per_year = 48;
    std::uint64_t max_steps = 2048;
    DayCounter day_counter = DayCounter::Actual365;

    Result<> validate() const;
};

constexpr auto describe(Type<TimeGridConfiguration>) {
    using Grid = TimeGridConfiguration;
    return strict_record("TimeGridConfiguration", field("steps_per_year", &Grid::steps_per_year).defaulted().a_count(),
                         field("max_steps", &Grid::max_steps).defaulted().a_count(),
                         field("day_counter", &Grid::day_counter).defaulted());
}

struct FourierGridConfiguration {
    // `validate` wants a power of two of at least 8; the default is two to the tenth.
    std::uint64_t points = 1024;
    /// The half-width of the grid.
    double standard_deviations = 10.0;

    Result<> validate() const;
};

constexpr auto describe(Type<FourierGridConfiguration>) {
    using Grid = FourierGridConfiguration;
    return strict_record("FourierGridConfiguration", field("points", &Grid::points).defaulted().a_count(),
                         field("standard_deviations", &Grid::standard_deviations).defaulted());
}

/// The alternatives of `PricerImplementation`, in a scope of their own since several are named after instruments.
struct PricingMethod {
    // As the first alternative of the variant, this is what a default-constructed
    // `PricerImplementation` holds.
    struct DiscountedCashflow {};
    struct Bond {};

    struct Loan {
        // Empty unless set. Its description below is not marked `defaulted`, unlike that of the
        // flag after it.
        std::optional<MarketIndex> refinancing_benchmark_index;
        bool rebuild_amortization_for_fair_rate = false;
    };

    struct TreeBased {
        TimeGridConfiguration time_grid;
    };

    // `validate_pricer_configuration` checks the time grid before the Fourier grid, so when both
    // are unusable the time grid is the one reported.
    struct BackwardFourierEvolution {
        TimeGridConfiguration time_grid;
        FourierGridConfiguration fourier_grid;
    };

    struct BlackClosedForm {};
    struct BlackMonteCarlo {};
    struct HullWhiteClosedForm {};
    struct FxForward {};
    struct CreditDefaultSwap {};
    struct RateFutures {};
};

using PricerImplementation =
    std::variant<PricingMethod::DiscountedCashflow, PricingMethod::Bond, PricingMethod::Loan, PricingMethod::TreeBased,
                 PricingMethod::BackwardFourierEvolution, PricingMethod::BlackClosedForm,
                 PricingMethod::BlackMonteCarlo, PricingMethod::HullWhiteClosedForm, PricingMethod::FxForward,
                 PricingMethod::CreditDefaultSwap, PricingMethod::RateFutures>;

// The entries stand in the order of the variant's alternatives, and those without data name no C++
// type. A new method has to take the same position in both lists.
constexpr auto describe(Type<PricerImplementation>) {
    using Loan = PricingMethod::Loan;
    using Fourier = PricingMethod::BackwardFourierEvolution;
    return tagged_union(
        "PricerImplementation", without_data("DiscountedCashflow"), without_data("Bond"),
        with_fields("Loan", field("refinancing_benchmark_index", &Loan::refinancing_benchmark_index),
                    field("rebuild_amortization_for_fair_rate", &Loan::rebuild_amortization_for_fair_rate).defaulted()),
        with_fields("TreeBased", field("time_grid", &PricingMethod::TreeBased::time_grid).defaulted()),
        with_fields("BackwardFourierEvolution", field("time_grid", &Fourier::time_grid).defaulted(),
                    field("fourier_grid", &Fourier::fourier_grid).defaulted()),
        without_data("BlackClosedForm"), without_data("BlackMonteCarlo"), without_data("HullWhiteClosedForm"),
        without_data("FxForward"), without_data("CreditDefaultSwap"), without_data("RateFutures"));
}

}  // namespace dravik
