/*
 * Prices a European swaption as an option on a coupon bond, made up of one zero-bond option per
 * fixed coupon. The valuation requests its curves and, for a calibrated model, what the
 * calibration reads. It then takes the variance at expiry, turns the fixed leg into bond terms and
 * prices them on the index's curve, or moves each part onto the discount curve if that is another
 * one. Terms, parts and coupons are matched by position, so their order must not change on the
 * way.
 */
#include "dravik/pricers/closed_form/swaption_pricer.hpp"

#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

#include "dravik/indices/rate_index.hpp"
#include "dravik/models/hull_white_options.hpp"
#include "dravik/models/mean_reversion.hpp"
#include "dravik/models/sigma_schedule.hpp"
#include "dravik/pricers/valuation.hpp"

namespace dravik {
namespace {

using Coupons = std::vector<const FixedRateCoupon*>;

// Reads leg 0 as the fixed leg and skips its flows that are not fixed coupons. The pointers lead
// into the trade, which must outlive them.
Result<Coupons> fixed_coupons(const EuropeanSwaptionTrade& swaption) {
    const std::vector<Cashflow>& cashflows = swaption.underlying.legs[0].cashflows;
    Coupons coupons;
    coupons.reserve(cashflows.size());
    for (const Cashflow& cashflow : cashflows) {
        const auto* const coupon = std::get_if<FixedRateCoupon>(&cashflow);
        if (!coupon) continue;
        // A payment on the expiry date itself is refused as well: every term of the bond falls due
        // strictly after exercise.
        if (coupon->payment_date <= swaption.expiry)
            return fail::invalid_value("Swaption fixed-leg payment {} must be after expiry {}", coupon->payment_date,
                                       swaption.expiry);
        coupons.push_back(coupon);
    }
    // `as_bond_option` adds the principal to the last term and so needs at least one.
    if (coupons.empty()) return fail::invalid_value("Swaption underlying fixed leg has no coupons");
    return coupons;
}

/// To pay the fixed rate against the index is to sell, at par, a bond with that coupon.
Result<HullWhiteBondOption<Real>> as_bond_option(const EuropeanSwaptionTrade& swaption, const Coupons& coupons,
                                                 double alpha, const CurveView& curve) {
    const double expiry_time = curve.curve().time_of(swaption.expiry);
    DRAVIK_TRY(const Real expiry_discount, curve.discount_at_time(expiry_time));
    std::vector<JamshidianTerm<Real>> terms;
    terms.reserve(coupons.size());
    for (const FixedRateCoupon* const coupon : coupons) {
        const double time = curve.curve().time_of(coupon->payment_date);
        DRAVIK_TRY(const Real discount, curve.discount_at_time(time));
        // The amounts are per unit of notional and use the strike, not the coupon's own rate: a
        // strike of 0.04 over half a year gives 0.02.
        terms.push_back({coupon->year_fraction * swaption.strike, decayed_time(alpha, time - expiry_time), discount});
    }
    // The principal comes back with the last coupon in leg order, so a last amount of 0.02 becomes
    // 1.02.
    terms.back().amount += 1.0;
    // A payer gains when rates rise and the bond falls, hence the put.
    const OptionType type = swaption.swaption_type == SwaptionType::Payer ? OptionType::Put : OptionType::Call;
    return HullWhiteBondOption<Real>{type, expiry_discount, std::move(terms)};
}

// Each part is a value on the index's curve per unit of its term's amount. An amount of 0.02, a
// part of 0.01 and factors of 0.90 on the discount curve and 0.92 on the index's add 0.02 * 0.01 *
// 0.90 / 0.92, about 0.000196.
Result<Real> price_on_other_curve(const HullWhiteBondOption<Real>& option, const Real& variance, const Coupons& coupons,
                                  const CurveView& discount_curve) {
    DRAVIK_TRY(const std::vector<Real> parts, zero_bond_options(option, variance));
    Real sum = 0.0;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        DRAVIK_TRY(const Real discount, discount_curve.discount(coupons[i]->payment_date));
        sum += option.terms[i].amount * parts[i] * discount / option.terms[i].discount;
    }
    return sum;
}

class SwaptionValuation final : public Valuation {
public:
    // Keeps references to the contract, the holding and the model, so it must not outlive the
    // trade or the pricer.
    SwaptionValuation(const PricingCall& call, const Position<EuropeanSwaptionTrade>& trade,
                      const HullWhiteConfiguration& model, const DiscountPolicy* policy)
        : Valuation(call), swaption_(*trade.contract), holding_(trade), model_(model), policy_(policy) {}

private:
    Result<MarketDataRequest> market_data_request() const override {
        MarketDataRequest request{.curves = {{CurveKind::Discount, swaption_.market_index}},
                                  .currencies = {{swaption_.currency}}};
        if (policy_) request.add_policy_curves(*policy_, swaption_.discount_target());
        // A fixed sigma needs nothing more. A calibrated one needs the source of the volatilities
        // and also the discount curve of the source's index.
        if (const auto* const calibration = std::get_if<ModelCalibrationConfiguration>(&model_.parameter_source)) {
            const CurveRequest source = request_for(calibration->source);
            request.add_curve(source.kind, source.market_index);
            request.add_curve(CurveKind::Discount, source.market_index);
            request.calibration = calibration;
        }
        return request;
    }

    Result<Real> value() override {
        report_elements();
        const MarketIndex& index = swaption_.market_index;
        DRAVIK_TRY(const CurveView* const curve, market().discount_curve(index));
        DRAVIK_TRY(const Real variance, variance_at_expiry(curve->curve()));
        DRAVIK_TRY(const MarketIndex discount_index, discount_index_or(policy_, swaption_.discount_target(), index));
        DRAVIK_CHECK(index.rate_index());
        if (swaption_.expiry < curve->curve().reference_date())
            return fail::invalid_value("Swaption expiry {} is before curve reference date {}", swaption_.expiry,
                                       curve->curve().reference_date());

        DRAVIK_TRY(const Coupons coupons, fixed_coupons(swaption_));
        DRAVIK_TRY(const HullWhiteBondOption<Real> option, as_bond_option(swaption_, coupons, model_.alpha, *curve));
        DRAVIK_TRY(const CurveView* const discount_curve, market().discount_curve(discount_index));
        // The views are compared by address. On one and the same curve every ratio of discount
        // factors would be 1, so the option is priced directly.
        DRAVIK_TRY(const Real price, discount_curve == curve
                                         ? option.price(variance)
                                         : price_on_other_curve(option, variance, coupons, *discount_curve));
        // The price is per unit of notional and in the swaption's currency until here. The signed
        // notional brings in the size and the direction of the holding.
        return market().in_base_currency(price * holding_.signed_notional(), swaption_.currency);
    }

    /// Of the short rate.
    Result<Real> variance_at_expiry(const YieldTermStructure& curve) const {
        const double alpha = model_.alpha;
        // A NaN alpha passes the test `alpha <= 0.0`, so finiteness is tested separately.
        if (!std::isfinite(alpha) || alpha <= 0.0)
            return fail::invalid_value("Hull-White alpha must be finite and positive");
        const double time = curve.time_of(swaption_.expiry);
        if (const auto* const fixed = std::get_if<GaussianRateModelParameters>(&model_.parameter_source)) {
            DRAVIK_CHECK(fixed->validate());
            // The variance for a sigma of one is scaled by sigma squared: a sigma of 0.01 scales
            // it by 0.0001.
            return fixed->sigma * fixed->sigma * unit_variance(alpha, time);
        }

        // Without fixed parameters the source must be a calibration, or `std::get` throws.
        const auto& calibration = std::get<ModelCalibrationConfiguration>(model_.parameter_source);
        DRAVIK_TRY(const VolatilityView* const volatilities, market().volatilities(calibration.source));
        const MarketInputs& inputs = market_data().inputs();
        DRAVIK_TRY(const auto rows, calibrate_hull_white(alpha, curve, market().calibration_basket().value(),
                                                         inputs.quotes, inputs.quote_level));
        return calibrated_variance(alpha, rows, *volatilities, time);
    }

    const EuropeanSwaptionTrade& swaption_;
    const Holding& holding_;
    const HullWhiteConfiguration& model_;
    const DiscountPolicy* policy_;
};

}  // namespace

ClosedFormHullWhiteSwaptionPricer::ClosedFormHullWhiteSwaptionPricer(HullWhiteConfiguration model,
                                                                     SharedDiscountPolicy discount_policy)
    : PricerOf(
          "dravik::instruments::rates::europeanswaption::EuropeanSwaptionTrade<dravik::ad::dual::Dual<"
          "dravik::ad::forward::Fwd<dravik::ad::forward::Fwd<f64>>>>"),
      model_(std::move(model)),
      discount_policy_(std::move(discount_policy)) {}

// The policy pointer is null when none was given, and the valuation then discounts on the curve of
// the swaption's index.
Result<EvaluationResults> ClosedFormHullWhiteSwaptionPricer::price_trade(const Trade& trade,
                                                                         const PricingCall& call) const {
    return SwaptionValuation(call, trade, model_, discount_policy_.get()).run();
}

}  // namespace dravik
