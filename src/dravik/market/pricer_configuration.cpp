/*
 * Checks that the pricing method fits the instrument type it is configured for, that its grids are
 * usable and that no instrument type or index is configured twice. The check of a list runs the
 * single check on each configuration in turn and adds the instrument type to whatever failure
 * comes back. Within one configuration the pairing is checked first, then the grids, then the
 * models, and the first failure ends the work.
 */
#include "dravik/market/pricer_configuration.hpp"

#include <set>

#include "dravik/core/diagnostic_text.hpp"
#include "dravik/core/fault.hpp"

namespace dravik {
namespace {

template <class... Methods>
bool is_one_of(const PricerImplementation& pricer) {
    return (std::holds_alternative<Methods>(pricer) || ...);
}

bool suits(const PricerImplementation& pricer, PricerInstrumentType instrument_type) {
    using enum PricerInstrumentType;
    using Method = PricingMethod;
    // There is no default case, so a compiler that warns about unhandled enumerators can point out
    // a new one here. A value that matches no case reaches the fault below.
    switch (instrument_type) {
        case FixedRateBond: return is_one_of<Method::Bond>(pricer);
        case SteppedCouponBond: return is_one_of<Method::TreeBased, Method::BackwardFourierEvolution>(pricer);
        case FloatingRateNote:
        case FixedRateDeposit:
        case Swap:
        case OIS:
        case BasisSwap:
        case FloatFloatCrossCurrencySwap:
        case FixFloatCrossCurrencySwap: return is_one_of<Method::DiscountedCashflow>(pricer);
        case Loan: return is_one_of<Method::Loan>(pricer);
        case FxForward: return is_one_of<Method::FxForward>(pricer);
        // These four share one list. `BlackMonteCarlo` is therefore accepted for a `CapFloor` but
        // refused for a `EuropeanSwaption`.
        case FxEuropeanOption:
        case EquityEuropeanOption:
        case CapFloor:
        case CapletFloorlet:
            return is_one_of<Method::BlackClosedForm, Method::BlackMonteCarlo, Method::HullWhiteClosedForm>(pricer);
        case EuropeanSwaption: return is_one_of<Method::BlackClosedForm, Method::HullWhiteClosedForm>(pricer);
        case CreditDefaultSwap: return is_one_of<Method::CreditDefaultSwap>(pricer);
        case RateFutures: return is_one_of<Method::RateFutures>(pricer);
    }
    throw Fault("unknown pricer instrument type");
}

// Only two of the methods carry grids; the others pass without a check.
Result<> validate_grids(const PricerImplementation& pricer) {
    if (const auto* tree = std::get_if<PricingMethod::TreeBased>(&pricer)) return tree->time_grid.validate();
    if (const auto* fourier = std::get_if<PricingMethod::BackwardFourierEvolution>(&pricer)) {
        DRAVIK_CHECK(fourier->time_grid.validate());
        return fourier->fourier_grid.validate();
    }
    return {};
}

}  // namespace

Result<> validate_pricer_configuration(const PricerConfiguration& configuration) {
    if (!suits(configuration.pricer, configuration.instrument_type))
        return fail::invalid_value("Pricer {} is incompatible with instrument type {}",
                                   diagnostic_text(configuration.pricer), configuration.instrument_type);
    DRAVIK_CHECK(validate_grids(configuration.pricer));

    std::set<MarketIndex> modelled;
    for (const PricingModelConfiguration& assignment : configuration.models) {
        // `second` is false when the index is already in the set, so a repeated index fails even
        // if both models are equal.
        if (!modelled.insert(assignment.market_index).second)
            return fail::invalid_value("Duplicate model assignment for index {}", assignment.market_index);
        DRAVIK_CHECK(validate_mean_reversion(assignment.model));
    }
    return {};
}

Result<> validate_pricer_configurations(std::span<const PricerConfiguration> configurations) {
    std::set<PricerInstrumentType> configured;
    for (const PricerConfiguration& configuration : configurations) {
        const PricerInstrumentType type = configuration.instrument_type;
        DRAVIK_CHECK(
            during(validate_pricer_configuration(configuration), "validating pricer configuration for {}", type));
        // This comes after the check of the configuration itself, so a repeated type that is also
        // invalid is reported as invalid.
        if (!configured.insert(type).second)
            return fail::invalid_value("Duplicate pricer configuration for instrument type {}", type);
    }
    return {};
}

}  // namespace dravik
