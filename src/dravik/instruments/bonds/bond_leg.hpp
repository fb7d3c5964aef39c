#pragma once

#include "dravik/instruments/cashflows/make_leg.hpp"
#include "dravik/instruments/required_inputs.hpp"

// What the makers of deposits, bonds and notes share.
namespace dravik {

/// The leg with the maker's principal and term, received and bullet. Its coupons remain to be described.
template <class Maker>
MakeLeg bond_leg_of(const Maker& maker) {
    return {
        .structure = LegStructure::Bullet,
        .side = TradeSide::LongReceive,
        .asset_class = AssetClass::FixedIncome,
        .currency = maker.currency,
        .discount_index = maker.discount_index,
        .notional = maker.notional,
        .start = maker.start,
        .end = maker.maturity,
    };
}

/// The same with the maker's fixed rate, once every input that these need has been found present.
template <class Maker>
Result<MakeLeg> fixed_bond_leg_of(const Maker& maker) {
    DRAVIK_CHECK(check_required({{"Notional", maker.notional},
                                 {"Start date", maker.start.date},
                                 {"Maturity date", maker.maturity.date},
                                 {"Rate", maker.rate},
                                 {"Rate definition", maker.rate_definition},
                                 {"Currency", maker.currency},
                                 {"Identifier", maker.identifier}}));
    MakeLeg leg = bond_leg_of(maker);
    leg.rate_type = LegRateType::Fixed;
    leg.fixed_rate = InterestRate{*maker.rate, *maker.rate_definition};
    return leg;
}

/// The `build_using` of a maker with a first coupon date, which is counted from the start.
template <class Maker>
auto build_over_resolved_coupons(Maker maker, const InstrumentMarket& market) -> decltype(maker.build()) {
    DRAVIK_CHECK(resolve_term(maker.start, maker.maturity, market, maker.schedule));
    DRAVIK_CHECK(resolve_if_given(maker.first_coupon, *maker.start.date, "first_coupon_date", maker.schedule));
    return maker.build();
}

}  // namespace dravik
