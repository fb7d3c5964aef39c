/*
 * Values linear trades by projecting each unpaid flow, discounting it on its leg's curve and
 * adding the legs up in the base currency. The cashflow table is filled during that same pass, and
 * the fair rate is worked out from its total, so `measure` and `fair_rate` both ask for the
 * present value first. The legs are viewed in place and belong to the trade.
 */
#include "dravik/pricers/discounted_cashflow_pricer.hpp"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "dravik/core/one_of.hpp"
#include "dravik/instruments/cashflows/coupon_fixing.hpp"
#include "dravik/pricers/leg_discounting.hpp"
#include "dravik/pricers/valuation.hpp"

namespace dravik {
namespace {

// Bounds the divisor in `fair_rate` away from zero. It is an absolute bound on the annuity, not a
// share of the notional.
constexpr double least_annuity = 1e-16;

// This list decides which trades the pricer accepts. A kind added here also needs to work with
// `legs_of`, which `linear_legs` calls for each of them.
template <class Contract>
concept Linear = OneOf<Contract, FixedRateDepositTrade, FloatingRateNoteTrade, SwapTrade, BasisSwapTrade,
                       FixFloatCrossCurrencySwapTrade, FloatFloatCrossCurrencySwapTrade>;

/// Nothing for a kind of trade that is not linear.
std::optional<std::span<const Leg>> linear_legs(const AnyPosition& trade) {
    // `if constexpr` drops the call to `legs_of` for the other kinds, so these need not have legs
    // at all. The span looks into the held contract and is good only as long as that is.
    const auto legs = []<class Contract>(const Position<Contract>& held) -> std::optional<std::span<const Leg>> {
        if constexpr (Linear<Contract>)
            return legs_of(*held.contract);
        else
            return std::nullopt;
    };
    return std::visit(legs, trade);
}

/// The rate of a fixed coupon or the spread of a floating one: what a fair rate replaces.
Result<double> coupon_level(const Cashflow& coupon) {
    // The caller must pass a fixed or a floating coupon, since `std::get` throws for anything
    // else.
    if (const auto* fixed = std::get_if<FixedRateCoupon>(&coupon)) return fixed->rate.rate;
    const auto& floating = std::get<FloatingRateCoupon>(coupon);
    // A spread that is compounded daily does not enter the amount linearly, and `fair_rate` rests
    // on that linearity.
    if (floating.overnight_conventions && floating.overnight_conventions->compound_spread_daily)
        return fail::invalid_value("Fair spread does not support daily spread compounding on the selected leg");
    return floating.spread;
}

class DiscountedCashflowValuation final : public Valuation {
public:
    DiscountedCashflowValuation(std::span<const Leg> legs, const DiscountPolicy* policy, const PricingCall& call)
        : Valuation(call), legs_(legs), policy_(policy), today_(evaluation_date()) {
        // The presence of the table is what tells `value_leg` to record rows, so it has to be
        // there before the valuation runs.
        if (is_requested(Measure::Cashflows)) table_.emplace();
    }

private:
    Result<MarketDataRequest> market_data_request() const override {
        MarketDataRequest request;
        // Each leg adds its own currency and at most one collateral entry, hence two per leg.
        request.currencies.reserve(2 * legs_.size());
        for (const Leg& leg : legs_) {
            if (leg.forward_index) request.add_curve(CurveKind::Discount, *leg.forward_index);
            if (leg.discount_index) request.add_curve(CurveKind::Discount, *leg.discount_index);
            request.currencies.push_back({leg.currency});
        }
        for (const Leg& leg : legs_) {
            if (policy_) request_policy_curve(leg, request);
            if (market_data().anchor_fixings()) DRAVIK_CHECK(request_fixings(leg, request));
        }
        return request;
    }

    /// A policy that refuses the leg says so when the leg is valued.
    void request_policy_curve(const Leg& leg, MarketDataRequest& request) const {
        const Result<MarketIndex> index = policy_->discount_index(leg.discount_target());
        if (!index) return;
        request.add_curve(CurveKind::Discount, *index);
        // An index that carries a collateral pair also brings in the collateral currency, next to
        // the leg's own.
        if (const std::optional<CollateralPair> pair = index->collateral_pair())
            request.currencies.push_back({leg.currency, pair->collateral_currency});
    }

    // Coupons already paid are passed over here just as in `value_leg`, so that no fixing is asked
    // for that the value does not use.
    Result<> request_fixings(const Leg& leg, MarketDataRequest& request) const {
        for (const Cashflow& cashflow : leg.cashflows) {
            const auto* coupon = std::get_if<FloatingRateCoupon>(&cashflow);
            if (!coupon || is_paid(coupon->payment_date)) continue;
            DRAVIK_CHECK(request.add_past_fixings(*coupon, today_));
        }
        return {};
    }

    // All legs are checked before the first is valued, so a leg that is not linear fails the trade
    // whatever its position.
    Result<Real> value() override {
        for (const Leg& leg : legs_)
            if (!leg.is_linear)
                return fail::invalid_value(
                    "Leg {} is not linear. DiscountedCashflowPricer only supports linear payoffs", leg.leg_index);
        report_elements();
        Real total = 0.0;
        for (std::size_t position = 0; position < legs_.size(); ++position) {
            DRAVIK_TRY(const Real leg_value, value_leg(position));
            total += leg_value;
        }
        return total;
    }

    // The sum is kept in the leg's currency and converted once at the end, where the side gives
    // the sign. An amount of 100 with a factor of 0.95 and a rate of 1.1 adds 104.5 if received
    // and -104.5 if paid.
    Result<Real> value_leg(std::size_t position) {
        const Leg& leg = legs_[position];
        DRAVIK_TRY(const LegDiscounting discounting, LegDiscounting::choose(leg, policy_, market()));
        Real total = 0.0;
        for (const Cashflow& cashflow : leg.cashflows) {
            const Date payment_date = payment_date_of(cashflow);
            // The test comes before the projection, so a paid coupon cannot fail for want of a
            // fixing.
            if (is_paid(payment_date)) continue;
            // Declared anew for each flow: a fixed flow that follows a floating one must not show
            // the earlier fixing in its row.
            std::optional<double> fixing;
            DRAVIK_TRY(const Real amount, project(cashflow, leg, fixing));
            DRAVIK_TRY(const Real factor, discounting.curve->discount(payment_date));
            total += amount * factor;
            if (!table_) continue;
            DRAVIK_TRY(table_->emplace_back(), cashflow_row(cashflow, fixing, leg, position));
        }
        return total * discounting.signed_exchange_rate;
    }

    /// The amount to whoever receives the leg. A floating coupon leaves its index rate in `fixing`.
    // The amount alone is returned: a record of amount and fixing, copied out of its `Result` at every flow, stalled
    // the processor on a store that it had half written.
    Result<Real> project(const Cashflow& cashflow, const Leg& leg, std::optional<double>& fixing) const {
        switch (type_of(cashflow)) {
            case CashflowType::FixedRateCoupon: return std::get<FixedRateCoupon>(cashflow).amount();
            case CashflowType::FloatingRateCoupon:
                return project_floating(std::get<FloatingRateCoupon>(cashflow), leg, fixing);
            case CashflowType::Redemption: return std::get<Redemption>(cashflow).amount;
            // A disbursement is money that the receiver of the leg hands out, so it counts against
            // the leg: 100 disbursed gives -100.
            case CashflowType::Disbursement: return -std::get<Disbursement>(cashflow).amount;
            // Refused here even if the leg calls itself linear, since that flag is all that
            // `value` looks at.
            case CashflowType::OptionEmbeddedCoupon:
                return fail::invalid_value(
                    "Option-embedded coupon found in leg {}. DiscountedCashflowPricer does not support non-linear "
                    "payoffs",
                    leg.leg_index);
            default:
                return fail::invalid_value(
                    "Unsupported cashflow type in leg {}. DiscountedCashflowPricer only supports FixedRateCoupon, "
                    "FloatingRateCoupon, Redemption and Disbursement cashflows.",
                    leg.leg_index);
        }
    }

    Result<Real> project_floating(const FloatingRateCoupon& coupon, const Leg& leg,
                                  std::optional<double>& fixing) const {
        // Only the presence of the leg's index is tested. The rate itself is found from the coupon
        // and the market.
        if (!leg.forward_index) return fail::not_found("A market index must be set to price floating rate coupons.");
        DRAVIK_TRY(const Real rate, coupon_fixing(coupon, market()));
        // The table takes the plain number, while the amount is computed from the full `rate`,
        // with whatever derivatives it carries.
        fixing = value_of(rate);
        return coupon.amount(rate);
    }

    Result<> measure(RequestItem item, EvaluationResults& results) override {
        // The table can be moved out only once. If Cashflows is requested twice, the second
        // request finds the result in place and leaves it alone.
        if (item.kind == Measure::Cashflows && !results.cashflows) {
            DRAVIK_CHECK(present_value());
            results.cashflows = std::move(table_);
        } else if (item.kind == Measure::FairRate) {
            DRAVIK_TRY(results.fair_rate, fair_rate(item.index));
        }
        return {};
    }

    /// The trade's value is linear in the level of the leg's coupons, and their annuity is its slope.
    Result<double> fair_rate(std::uint64_t position) {
        // This comes first for a second reason: it fails on any unpaid flow that `project`
        // refuses, so the loop below meets only fixed and floating coupons.
        DRAVIK_TRY(const double trade_value, present_value());
        if (position >= legs_.size())
            return fail::invalid_value("Fair-rate leg {} is out of range for {} legs (zero-based)", position,
                                       legs_.size());
        const Leg& leg = legs_[position];
        // The same choice as in `value_leg`, so the annuity is measured with the curve and the
        // conversion that produced the value.
        DRAVIK_TRY(const LegDiscounting discounting, LegDiscounting::choose(leg, policy_, market()));

        double annuity = 0.0;
        double value_of_levels = 0.0;
        std::optional<CashflowType> coupon_type;
        for (const Cashflow& cashflow : leg.cashflows) {
            const Coupon* coupon = as<Coupon>(cashflow);
            if (!coupon || is_paid(coupon->payment_date)) continue;
            DRAVIK_TRY(const double level, coupon_level(cashflow));
            // A rate and a spread are different quantities, and no single level could replace
            // both. Paid coupons are not compared.
            if (coupon_type && coupon_type != type_of(cashflow))
                return fail::invalid_value("Selected fair-rate leg mixes fixed and floating coupons");
            coupon_type = type_of(cashflow);

            // The underlying curve is read for plain numbers, as the fair rate is reported without
            // sensitivities.
            DRAVIK_TRY(const double factor, discounting.curve->curve().discount(coupon->payment_date));
            // The weight carries the sign of the leg, so a paid leg has a negative annuity.
            const double weight = coupon->exposure() * factor * value_of(discounting.signed_exchange_rate);
            annuity += weight;
            value_of_levels = std::fma(level, weight, value_of_levels);
        }
        // The absolute value lets the negative annuity of a paid leg through. A leg with no unpaid
        // coupon has an annuity of exactly zero and fails here.
        if (std::abs(annuity) < least_annuity)
            return fail::invalid_value("Selected fair-rate leg has no identifiable coupon exposure");
        // A received leg with an annuity of 100 at a level of 0.03 contributes 3. If the trade is
        // worth 1, the fair level is (3 - 1) / 100 = 0.02. Were the leg paid, it would be (-3 - 1)
        // / -100 = 0.04.
        return (value_of_levels - trade_value) / annuity;
    }

    /// A flow on the evaluation date is still to come.
    bool is_paid(Date payment_date) const { return payment_date < today_; }

    std::span<const Leg> legs_;
    const DiscountPolicy* policy_;
    Date today_;
    /// Filled while valuing, so that it shows the fixings that were used.
    std::optional<CashflowTable> table_;
};

}  // namespace

// `price` goes through the same function, so the two agree on which trades are accepted.
bool DiscountedCashflowPricer::supports(const AnyPosition& trade) const {
    return linear_legs(trade).has_value();
}

Result<EvaluationResults> DiscountedCashflowPricer::price(const AnyPosition& trade, Requests requests,
                                                          const MarketData& market) const {
    const std::optional<std::span<const Leg>> legs = linear_legs(trade);
    if (!legs) return unexpected_trade("swap, deposit or floating-rate note", trade);
    // The call is a temporary that lives to the end of this full expression, and so until `run`
    // has returned.
    return DiscountedCashflowValuation(*legs, discount_policy_.get(), {identifier_of(trade), requests, market}).run();
}

}  // namespace dravik
