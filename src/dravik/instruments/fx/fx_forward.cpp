/*
 * Builds an FX forward, either delivered or settled in cash against a fixing. `build` accepts
 * absolute dates only. The route over a market resolves the delivery and, if there is a fixing
 * tenor, makes the cash settlement terms from it before calling `build`.
 */
#include "dravik/instruments/fx/fx_forward.hpp"

#include "dravik/instruments/required_inputs.hpp"

namespace dravik {

Result<FxForwardTrade> MakeFxForward::build() const {
    // The shared check below sees only the delivery, so a leftover fixing tenor has to be caught
    // here.
    if (delivery.tenor || fixing_tenor)
        return fail::unresolved_product(
            "MakeFxForward requires an evaluation date to resolve delivery_tenor or fixing_tenor. Supply the "
            "corresponding absolute dates or call maker.build_using(&context)");
    DRAVIK_CHECK(check_dates_resolved("MakeFxForward", {delivery}));
    DRAVIK_CHECK(check_required({{"Identifier", identifier},
                                 {"Delivery date", delivery.date},
                                 {"Base currency", base_currency},
                                 {"Quote currency", quote_currency}}));
    // One is enough. If both are given, both are stored.
    if (!forward_price && !forward_points) return fail::value_not_set("Either forward price or forward points");
    // A fixing on the delivery date itself passes.
    if (non_deliverable && non_deliverable->fixing_date > *delivery.date)
        return fail::invalid_value("NDF fixing date cannot be after delivery date");
    return FxForwardTrade{
        .identifier = *identifier,
        .forward_price = forward_price,
        .forward_points = forward_points,
        .non_deliverable = non_deliverable,
        .delivery_date = *delivery.date,
        .base_currency = *base_currency,
        .quote_currency = *quote_currency,
    };
}

Result<FxForwardTrade> MakeFxForward::build_using(const InstrumentMarket& market) const {
    MakeFxForward dated = *this;
    DRAVIK_TRY(dated.delivery, resolve_date_or_tenor(delivery, market.evaluation_date(), "delivery_date"));
    if (fixing_tenor) {
        DRAVIK_TRY(const Date fixing_date, market.evaluation_date().advance(*fixing_tenor));
        // The settlement currency is required only on this path, and must be checked before it is
        // dereferenced.
        DRAVIK_CHECK(check_required({{"NDF settlement currency", ndf_settlement_currency}}));
        dated.non_deliverable = NonDeliverable{*ndf_settlement_currency, fixing_date};
        // Without this reset `build` would refuse the copy as unresolved.
        dated.fixing_tenor.reset();
    }
    return dated.build();
}

}  // namespace dravik
