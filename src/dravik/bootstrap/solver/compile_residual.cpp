/*
 * Turns one calibration instrument into a flat list of terms over table slots, so that a solver
 * can reprice it many times without touching its schedule again. The compiler is visited with the
 * entry's trade, and the overload for that trade looks up its curves, asks the table for a slot
 * for each date it needs and appends payments, growths, forward rates or daily rates to one shared
 * residual. Deposits, futures, bonds and FX forwards also book their quote as a negative constant.
 * Swaps do not, because the quoted level already sits in the coupons of their first leg, so for
 * them just the annuity records its effect.
 */
#include "dravik/bootstrap/solver/compile_residual.hpp"

#include <array>
#include <optional>
#include <utility>

#include "dravik/ad/fwd.hpp"
#include "dravik/core/fault.hpp"
#include "dravik/indices/rate_index.hpp"
#include "dravik/instruments/cashflows/overnight_rate.hpp"

namespace dravik {
namespace {

using CurveId = FactorTable::CurveId;
using Slot = FactorTable::Slot;

/// What a fixed coupon or a flow of principal pays to whoever receives its leg.
double known_amount(const Cashflow& cashflow) {
    if (const auto* coupon = std::get_if<FixedRateCoupon>(&cashflow)) return coupon->amount();
    if (const auto* redemption = std::get_if<Redemption>(&cashflow)) return redemption->amount;
    const auto* disbursement = std::get_if<Disbursement>(&cashflow);
    // Floating coupons must be dispatched before this function is called, because one that gets
    // here trips this check.
    ensure(disbursement != nullptr, "a calibration instrument has only plain coupons and principal");
    // Principal lent out leaves the receiver of the leg, hence the minus sign.
    return -disbursement->amount;
}

/// The price of a bond issued on `issue_date` for a principal of 1, with its derivative by the yield.
Result<Fwd<double>> bond_price_from_yield(const FixedRateBond& bond, Date issue_date, InterestRate yield) {
    Fwd<double> value;
    for (const Cashflow& cashflow : bond.leg.cashflows) {
        // The price covers what the bond pays back. Counting the principal paid in at issue would
        // net it off against that.
        if (std::holds_alternative<Disbursement>(cashflow)) continue;
        // Seeding the rate with a tangent of 1 makes every later tangent a derivative by the
        // yield.
        DRAVIK_TRY(const Fwd<double> growth, compound_factor(Fwd<double>(yield.rate, 1.0), yield.definition, issue_date,
                                                             payment_date_of(cashflow)));
        value += known_amount(cashflow) / growth;
    }
    return bond.price_base * value;
}

// The forward curve is absent for a leg without a forward index, such as a fixed one.
struct LegCurves {
    CurveId discount;
    std::optional<CurveId> forward;
};

/// Visits the trade of one entry.
class ResidualCompiler {
public:
    ResidualCompiler(const CalibrationEntry& entry, FactorTable& factors, const BootstrapEnvironment& environment)
        : entry_(entry), factors_(factors), environment_(environment) {}

    // Moves the residual out, so call it once, after the visit has succeeded.
    Residual take() { return std::move(residual_); }

    Result<> operator()(const FixedRateDepositTrade& deposit) {
        DRAVIK_TRY(const CurveId curve, find(deposit.discount_index.value(), "Missing curve {} for deposit"));
        // A level of 0.03 becomes a constant -0.03, so the residual is the implied rate less 0.03.
        // Paying at unity leaves both sides undiscounted.
        subtract_target({entry_.level, 1.0});
        return add_forward_rate(1.0, curve, deposit.start_date, deposit.maturity_date,
                                deposit.leg.fixed_rate.value().definition, FactorTable::unity);
    }

    Result<> operator()(const RateFuturesTrade& futures) {
        DRAVIK_TRY(const CurveId curve, find(futures.market_index, "Missing curve {} for rate futures"));
        // A price of 95.25 means a rate of (100 - 95.25) / 100 = 0.0475. The tangent is -0.01
        // because one more point of price lowers the rate by 0.01.
        subtract_target({(100.0 - futures.futures_price) / 100.0, -0.01});
        return add_forward_rate(1.0, curve, futures.start_date, futures.end_date, futures.rate_definition,
                                FactorTable::unity);
    }

    Result<> operator()(const QuotedBond& bond) {
        DRAVIK_TRY(const CurveId curve, find(bond.discount_index.value(), "Missing curve {} for fixed-rate bond"));
        for (const Cashflow& cashflow : bond.leg.cashflows) {
            // Must agree with the same skip in bond_price_from_yield, or the curve value and the
            // quoted price would cover different flows.
            if (std::holds_alternative<Disbursement>(cashflow)) continue;
            DRAVIK_TRY(const Slot paid, factors_.slot_of(curve, payment_date_of(cashflow)));
            residual_.payments.push_back({bond.price_base * known_amount(cashflow), paid});
        }
        // Either strategy ends in a price, so the discounted flows above are always compared with
        // a price, never with a yield.
        DRAVIK_TRY(const Fwd<double> price, quoted_price(bond));
        subtract_target(price);
        return {};
    }

    Result<> operator()(const QuotedFxForward& forward) {
        DRAVIK_TRY(const double spot, environment_.fx.exchange_rate(forward.base_currency, forward.quote_currency));
        const BootstrapDiscounting& discounting = environment_.discounting;
        DRAVIK_TRY(const CurveId base_curve, find(discounting.currency_discount_index(forward.base_currency),
                                                  "Missing discount curve {} for FX forward base currency"));
        DRAVIK_TRY(const CurveId quote_curve, find(discounting.currency_discount_index(forward.quote_currency),
                                                   "Missing discount curve {} for FX forward quote currency"));
        DRAVIK_TRY(const Slot base, factors_.slot_of(base_curve, forward.delivery_date));
        DRAVIK_TRY(const Slot quote, factors_.slot_of(quote_curve, forward.delivery_date));

        // By covered parity the forward points are spot (P(base) / P(quote) - 1).
        residual_.growths.push_back({spot, base, quote, FactorTable::unity});
        // An outright quote is brought down to points first: with spot 1.10, a level of 1.122
        // gives a target of 0.022. Spot does not depend on the level, so the tangent is 1 in both
        // cases.
        const bool is_outright = forward.strategy == FxForwardCalibrationStrategy::AnchorOutrightPrice;
        subtract_target({is_outright ? entry_.level - spot : entry_.level, 1.0});
        residual_.notional = spot;
        return {};
    }

    // Overload resolution prefers the exact overloads above, so this one takes the remaining
    // trades. Whether a trade has legs is decided at compile time, but an unsupported one fails
    // only when it is visited.
    template <class Trade>
    Result<> operator()(const Trade& trade) {
        if constexpr (requires { trade.legs; })
            return add_swap(trade.legs);
        else
            return fail::invalid_value("Calibration Instrumet of type {} is not supported for curve bootstrapping.",
                                       entry_.instrument.kind());
    }

private:
    Result<CurveId> find(const MarketIndex& index, Pattern<MarketIndex> missing) const {
        if (const std::optional<CurveId> curve = factors_.find_curve(index)) return *curve;
        return fail::not_found(missing, index);
    }

    Result<LegCurves> curves_of(const Leg& leg) const {
        // The environment chooses the discount curve from the leg's target, so the two legs of a
        // swap may discount on different curves.
        DRAVIK_TRY(const MarketIndex discount_index, environment_.discounting.discount_index(leg.discount_target()));
        DRAVIK_TRY(const CurveId discount, find(discount_index, "Missing discount curve {}"));
        if (!leg.forward_index) return LegCurves{discount, std::nullopt};
        DRAVIK_TRY(const CurveId forward, find(*leg.forward_index, "Missing forward curve {}"));
        return LegCurves{discount, forward};
    }

    Result<Fwd<double>> quoted_price(const QuotedBond& bond) const {
        if (bond.strategy == BondCalibrationStrategy::AnchorPrice) return Fwd<double>(entry_.level, 1.0);
        InterestRate yield{entry_.level, bond.leg.fixed_rate.value().definition};
        // A day counter on the entry overrides the coupon's own, for the yield alone. The coupon
        // amounts stay as they are.
        if (entry_.yield_day_counter) yield.definition.day_counter = *entry_.yield_day_counter;
        return bond_price_from_yield(bond, environment_.reference_date(), yield);
    }

    /// The tangent is the derivative by the quoted level.
    void subtract_target(Fwd<double> target) {
        // The unity slot holds 1, so the target enters as a plain number that no curve can move.
        residual_.payments.push_back({-target.value, FactorTable::unity});
        residual_.annuity.push_back({-target.tangent, FactorTable::unity});
    }

    Result<Residual::Growth> growth(double amount, CurveId curve, Date start, Date end, Slot paid) {
        DRAVIK_TRY(const Slot opening, factors_.slot_of(curve, start));
        DRAVIK_TRY(const Slot closing, factors_.slot_of(curve, end));
        return Residual::Growth{amount, opening, closing, paid};
    }

    Result<> add_forward_rate(double amount, CurveId curve, Date start, Date end, RateDefinition definition,
                              Slot paid) {
        DRAVIK_TRY(const Residual::Growth ratio, growth(amount, curve, start, end, paid));
        // The year fraction is fixed here, once, so that evaluation needs no dates.
        residual_.forward_rates.push_back({ratio, definition, year_fraction(definition.day_counter, start, end)});
        return {};
    }

    /// The quoted level is the fixed rate or the spread of the first leg.
    Result<> add_swap(const std::array<Leg, 2>& legs) {
        const auto& [first, second] = legs;
        DRAVIK_TRY(const LegCurves first_curves, curves_of(first));
        DRAVIK_TRY(const LegCurves second_curves, curves_of(second));
        // Units of the second currency for one of the first. Dividing the second leg by it puts
        // both legs in the first currency: at 1.25, a flow of 100 in the second leg counts as 80.
        DRAVIK_TRY(const double spot, first.currency == second.currency
                                          ? 1.0
                                          : environment_.fx.exchange_rate(first.currency, second.currency));
        residual_.notional = 1.0 / spot;
        residual_.payments.reserve(first.cashflows.size());
        residual_.annuity.reserve(first.cashflows.size());
        DRAVIK_CHECK(add_leg(first, first_curves, sign_of(first.side)));
        return add_leg(second, second_curves, sign_of(second.side) / spot);
    }

    Result<> add_leg(const Leg& leg, const LegCurves& curves, double scale) {
        for (const Cashflow& cashflow : leg.cashflows) {
            // A swap that started long enough ago has paid some coupons, and its pricer leaves them out too.
            const Date payment_date = payment_date_of(cashflow);
            // The comparison is strict, so a payment on the reference date itself still counts.
            if (payment_date < environment_.reference_date()) continue;
            DRAVIK_TRY(const Slot paid, factors_.slot_of(curves.discount, payment_date));
            // A leg that holds a floating coupon must have a forward index, since value() throws
            // on an empty optional.
            if (const auto* floating = std::get_if<FloatingRateCoupon>(&cashflow))
                DRAVIK_CHECK(add_floating_coupon(*floating, curves.forward.value(), scale, paid));
            else
                residual_.payments.push_back({scale * known_amount(cashflow), paid});
            // Exposure is what a coupon pays for each unit of rate, so this is the gain from one
            // unit of the quoted level. Flows of principal and the other leg do not depend on the
            // level.
            if (const Coupon* coupon = as<Coupon>(cashflow); coupon && leg.leg_index == 0)
                residual_.annuity.push_back({scale * coupon->exposure(), paid});
        }
        return {};
    }

    Result<> add_floating_coupon(const FloatingRateCoupon& coupon, CurveId curve, double scale, Slot paid) {
        const double amount = scale * coupon.exposure();
        // The spread is known in advance, so it is split off as a fixed payment and the terms
        // below carry the index rate alone.
        if (coupon.spread != 0.0) residual_.payments.push_back({amount * coupon.spread, paid});
        if (!coupon.overnight_conventions) {
            DRAVIK_TRY(const RateIndex index, coupon.market_index.rate_index());
            return add_forward_rate(amount, curve, coupon.accrual_start, coupon.accrual_end, index.rate_definition(),
                                    paid);
        }

        DRAVIK_TRY(const bool is_one_ratio, telescopes(coupon, *coupon.overnight_conventions));
        // The year fraction in the exposure cancels the one that the rate is divided by, which
        // needs it to be nonzero and leaves notional times (ratio - 1). With factors 0.99 and 0.98
        // and a notional of 1,000,000, that is about 10,204. A period that began before the
        // reference date cannot be read off the curve as one ratio, so it goes day by day.
        if (is_one_ratio && coupon.year_fraction > 0.0 && coupon.accrual_start >= environment_.reference_date()) {
            DRAVIK_TRY(const Residual::Growth term,
                       growth(scale * coupon.notional, curve, coupon.accrual_start, coupon.accrual_end, paid));
            residual_.growths.push_back(term);
        } else {
            // Keeps a pointer into the entry's leg, so the entry must outlive the residual and its
            // cashflows must not move.
            residual_.daily_rates.push_back({amount, &coupon, curve, paid});
        }
        return {};
    }

    const CalibrationEntry& entry_;
    FactorTable& factors_;
    const BootstrapEnvironment& environment_;
    Residual residual_;
};

}  // namespace

Result<Residual> compile_residual(const CalibrationEntry& entry, FactorTable& factors,
                                  const BootstrapEnvironment& environment) {
    ResidualCompiler compiler(entry, factors, environment);
    // The compiler is passed as an lvalue, so the terms gather in this very object. If the visit
    // fails, slots added so far stay in the table.
    DRAVIK_CHECK(std::visit(compiler, entry.instrument.trade));
    return compiler.take();
}

}  // namespace dravik
