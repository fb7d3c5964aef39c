/*
 * Builds cross-currency swaps whose domestic leg is fixed or floating and whose foreign leg is
 * floating. Both makers follow one path: check dates and notionals, check the inputs particular to
 * the kind, then translate each leg into common terms and generate the pair. The shared steps are
 * templates that rely on the makers using the same field names.
 */
#include "dravik/instruments/rates/cross_currency_swaps.hpp"

#include <utility>

#include "dravik/instruments/rates/swap_legs.hpp"
#include "dravik/instruments/required_inputs.hpp"

namespace dravik {
namespace {

// Every optional without a fallback is dereferenced here, so the caller must have checked it. A
// field added to the leg needs a matching check in `build`.
SwapLeg terms_of(const CrossCurrencyFixedLeg& leg) {
    return {*leg.notional, *leg.currency, leg.frequency.value_or(Frequency::Semiannual),
            InterestRate{*leg.fixed_rate, *leg.rate_definition}};
}

// An absent day counter is passed on as it is and is not an error, unlike an absent index or
// currency.
SwapLeg terms_of(const CrossCurrencyFloatingLeg& leg) {
    return {*leg.notional, *leg.currency, leg.frequency.value_or(Frequency::Quarterly),
            SwapLeg::Floating{*leg.index, leg.spread, leg.day_counter}};
}

// Holds the checks that do not depend on whether the domestic leg is fixed or floating. The name
// is passed in so that an error can mention the maker concerned.
template <class Maker>
Result<> check_dates_and_notionals(std::string_view name, const Maker& maker) {
    DRAVIK_CHECK(check_dates_resolved(name, {maker.start, maker.maturity}));
    return check_required({{"Start date", maker.start.date},
                           {"Maturity date", maker.maturity.date},
                           {"Domestic notional", maker.domestic.notional},
                           {"Foreign notional", maker.foreign.notional}});
}

// Overload resolution on the type of each leg picks the right `terms_of`, so this one body serves
// both makers. It must run only after all their required inputs have been checked.
template <class Maker>
Result<std::array<Leg, 2>> build_legs(const Maker& maker) {
    // The side is the maker's own and is given for the first leg, which is why the domestic terms
    // have to be passed first below.
    const SwapFrame frame{*maker.start.date, *maker.maturity.date, maker.schedule, AssetClass::Fx, maker.side};
    return build_swap_legs(frame, terms_of(maker.domestic), terms_of(maker.foreign));
}

}  // namespace

Result<FixFloatCrossCurrencySwapTrade> MakeFixFloatCrossCurrencySwap::build() const {
    DRAVIK_CHECK(check_dates_and_notionals("MakeFixFloatCrossCurrencySwap", *this));
    // A fixed leg needs both a rate and its definition, because a rate alone does not say how it
    // accrues. There is no default for either.
    DRAVIK_CHECK(check_required({{"Fixed rate", domestic.fixed_rate},
                                 {"Rate definition", domestic.rate_definition},
                                 {"Domestic currency", domestic.currency},
                                 {"Foreign currency", foreign.currency},
                                 {"Foreign market index", foreign.index},
                                 {"Identifier", identifier}}));
    DRAVIK_TRY(auto legs, build_legs(*this));
    return FixFloatCrossCurrencySwapTrade{*identifier, std::move(legs), *foreign.index, *domestic.currency,
                                          *foreign.currency};
}

Result<FixFloatCrossCurrencySwapTrade> MakeFixFloatCrossCurrencySwap::build_using(
    const InstrumentMarket& market) const {
    // The maker's schedule conventions go along unchanged, with no default adjustment added here.
    return build_over_resolved_term(*this, market, schedule);
}

Result<FloatFloatCrossCurrencySwapTrade> MakeFloatFloatCrossCurrencySwap::build() const {
    DRAVIK_CHECK(check_dates_and_notionals("MakeFloatFloatCrossCurrencySwap", *this));
    // Here the domestic index takes the place of the fixed rate and its definition. The two
    // currencies are required but not compared with each other.
    DRAVIK_CHECK(check_required({{"Domestic currency", domestic.currency},
                                 {"Foreign currency", foreign.currency},
                                 {"Domestic market index", domestic.index},
                                 {"Foreign market index", foreign.index},
                                 {"Identifier", identifier}}));
    DRAVIK_TRY(auto legs, build_legs(*this));
    // The domestic index comes before the foreign one. Both have the same type, so swapping them
    // would still compile.
    return FloatFloatCrossCurrencySwapTrade{*identifier,    std::move(legs),    *domestic.index,
                                            *foreign.index, *domestic.currency, *foreign.currency};
}

Result<FloatFloatCrossCurrencySwapTrade> MakeFloatFloatCrossCurrencySwap::build_using(
    const InstrumentMarket& market) const {
    return build_over_resolved_term(*this, market, schedule);
}

}  // namespace dravik
