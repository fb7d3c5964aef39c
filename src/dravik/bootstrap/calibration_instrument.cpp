/*
 * Classifies a calibration instrument and finds the dates that place it on a curve, by visiting
 * the contract that it holds. An overnight-index swap takes its pillar from the rule in its quote,
 * which needs the swap's accrual, payment and observation dates; other contracts use their
 * maturity.
 */
#include "dravik/bootstrap/calibration_instrument.hpp"

#include <algorithm>

#include "dravik/core/overloaded.hpp"
#include "dravik/indices/rate_index.hpp"
#include "dravik/quotes/ois_quote.hpp"

namespace dravik {
namespace {

template <class Contract>
Date last_payment_of(const Contract& contract) {
    // The result of the search is dereferenced, so the contract must have at least one leg.
    return std::ranges::max_element(legs_of(contract), {}, &Leg::last_payment_date)->last_payment_date;
}

/// The last date at which the coupon reads its index's curve.
Result<Date> last_observation_of(const FloatingRateCoupon& coupon) {
    using enum BusinessDayConvention;
    DRAVIK_TRY(const RateIndex index, coupon.market_index.rate_index());
    const Calendar calendar = index.fixing_calendar();
    DRAVIK_TRY(const Date end, calendar.adjust(coupon.accrual_end, Following));
    // A coupon without overnight conventions has no lookback, so its last observation is the
    // adjusted accrual end.
    const std::int32_t lookback = coupon.overnight_conventions ? coupon.overnight_conventions->lookback_days : 0;
    return calendar.advance(end, days(-lookback), Following);
}

// Expects the fixed leg first and the overnight leg second, each with at least one cash flow and
// with coupons of its own kind at both ends: `std::get` throws on another kind.
Result<Date> ois_pillar_date(const OvernightIndexSwapTrade& swap, const QuoteDetails& details) {
    const std::vector<Cashflow>& fixed = swap.legs[0].cashflows;
    const std::vector<Cashflow>& overnight = swap.legs[1].cashflows;
    const auto& last_overnight = std::get<FloatingRateCoupon>(overnight.back());
    const Date effective = std::min(std::get<FixedRateCoupon>(fixed.front()).accrual_start,
                                    std::get<FloatingRateCoupon>(overnight.front()).accrual_start);
    const Date last_accrual_end =
        std::max(std::get<FixedRateCoupon>(fixed.back()).accrual_end, last_overnight.accrual_end);
    DRAVIK_TRY(const Date last_observation, last_observation_of(last_overnight));
    // Either date can be the later one: a payment on 3 July and a last observation on 1 July give
    // 3 July.
    const Date last_relevant = std::max(last_payment_of(swap), last_observation);

    DRAVIK_TRY(const OisConventions conventions, parse_ois_quote(details));
    const auto [rule, custom_date] = conventions.pillar_choice;
    if (rule == OisPillarRule::LastRelevantDate) return last_relevant;
    if (rule == OisPillarRule::MaturityDate) return last_accrual_end;
    // Reached only when the quote chooses a custom date. Both bounds are allowed: with an
    // effective date of 1 March and a last relevant date of 3 June, 3 June passes and 4 June
    // fails.
    if (custom_date < effective || custom_date > last_relevant)
        return fail::invalid_value("Custom OIS pillar must lie between effective and last relevant dates");
    return custom_date;
}

}  // namespace

CalibrationInstrumentType CalibrationInstrument::kind() const {
    using enum CalibrationInstrumentType;
    // There is no generic case here, so a contract type added to `Trade` does not compile until it
    // is given a kind.
    const Overloaded kind_of{
        [](const FixedRateDepositTrade&) { return FixedRateDeposit; },
        [](const QuotedBond&) { return FixedRateBond; },
        [](const OvernightIndexSwapTrade&) { return OIS; },
        [](const SwapTrade&) { return Swap; },
        [](const BasisSwapTrade&) { return BasisSwap; },
        [](const RateFuturesTrade&) { return RateFutures; },
        [](const QuotedFxForward&) { return FxForward; },
        [](const FixFloatCrossCurrencySwapTrade&) { return FixFloatCrossCurrencySwap; },
        [](const FloatFloatCrossCurrencySwapTrade&) { return FloatFloatCrossCurrencySwap; },
        [](const EquityEuropeanOptionTrade& option) {
            return option.option_type == OptionType::Call ? EquityCall : EquityPut;
        },
        [](const FxEuropeanOptionTrade& option) { return option.option_type == OptionType::Call ? FxCall : FxPut; },
        [](const CapFloorTrade&) { return CapFloor; },
        [](const CapletFloorletTrade&) { return CapletFloorlet; },
        [](const EuropeanSwaptionTrade&) { return EuropeanSwaption; },
    };
    return std::visit(kind_of, trade);
}

Result<Date> CalibrationInstrument::maturity_date() const {
    // The exact overloads win over the generic one at the end, which reads legs. A new contract
    // type without legs therefore needs an overload of its own.
    const Overloaded maturity_of{
        [](const RateFuturesTrade& futures) { return futures.end_date; },
        [](const QuotedFxForward& forward) { return forward.delivery_date; },
        [](const EquityEuropeanOptionTrade& option) { return option.expiry_date; },
        [](const FxEuropeanOptionTrade& option) { return option.expiry_date; },
        [](const CapletFloorletTrade& caplet) { return caplet.fixing_date; },
        [](const EuropeanSwaptionTrade& swaption) { return swaption.expiry; },
        [](const CapFloorTrade& cap) -> Result<Date> {
            // Checked first because `back()` on an empty vector is undefined. The date is that of
            // the last caplet in the list, not a maximum over them.
            if (cap.caplets.empty()) return fail::value_not_set("cap/floor has no caplet/floorlets");
            return cap.caplets.back().fixing_date;
        },
        [](const auto& contract) { return last_payment_of(contract); },
    };
    // The explicit return type is needed because the overloads return both plain dates and
    // results, and `std::visit` otherwise wants a single type.
    return std::visit<Result<Date>>(maturity_of, trade);
}

Result<Date> CalibrationInstrument::pillar_date(const Quote& quote) const {
    const auto* swap = std::get_if<OvernightIndexSwapTrade>(&trade);
    return swap ? ois_pillar_date(*swap, quote.details) : maturity_date();
}

}  // namespace dravik
