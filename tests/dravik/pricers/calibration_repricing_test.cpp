/*
 * Builds curves from quotes and checks that the instruments behind those quotes are worth what was
 * quoted. A sheet's quotes and curve settings go into a market, and each curve's quotes are turned
 * back into calibration entries and repriced on it. Trades that the discounted-cashflow pricer
 * accepts go through it, while futures, currency forwards and bonds are worked out here from
 * discount factors, independently of the calibration code. The result is a difference that should
 * be zero within 1e-10.
 */
#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "dravik/core/overloaded.hpp"
#include "dravik/pricers/discounted_cashflow_pricer.hpp"
#include "tests/dravik/bootstrap/quote_sheet.hpp"
#include "tests/dravik/pricers/pricing_checks.hpp"

namespace dravik {
namespace {

double discount_on(const MarketData& market, const MarketIndex& index, Date date) {
    return value_of(must(market.discount(index, date)));
}

double forward_by_parity(const FxForwardTrade& forward, const MarketData& market) {
    const auto discount = [&](Currency currency) {
        // Both currencies are discounted on the curves that SOFR collateral implies, so the two
        // factors in the parity formula rest on the same collateral.
        const MarketIndex index = must(sofr_collateral()->discount_index(DiscountTarget::of(currency)));
        return discount_on(market, index, forward.delivery_date);
    };
    const double spot = must(market.inputs().fx.exchange_rate(forward.base_currency, forward.quote_currency));
    const double outright = spot * discount(forward.base_currency) / discount(forward.quote_currency);
    // A trade without a forward price was quoted in points, so the spot is taken off to compare
    // like with like.
    return forward.forward_price ? outright : outright - spot;
}

/// Per unit of principal.
double bond_mispricing(const QuotedBond& bond, const CalibrationEntry& entry, const MarketData& market) {
    InterestRate yield{entry.level, bond.leg.fixed_rate->definition};
    // The quote may count days differently from the coupons. The override changes the yield alone,
    // and the coupon amounts keep the bond's own definition.
    if (entry.yield_day_counter) yield.definition.day_counter = *entry.yield_day_counter;
    double on_curve = 0.0;
    double at_yield = 0.0;
    for (const Cashflow& cashflow : bond.leg.cashflows) {
        // The disbursement is the money lent at the start, which is the price being tested, so it
        // must not enter the sum of what the bond pays back.
        if (as<Disbursement>(cashflow)) continue;
        const double amount = as<Redemption>(cashflow) ? 1.0 : as<FixedRateCoupon>(cashflow)->amount();
        on_curve += amount * discount_on(market, *bond.discount_index, payment_date_of(cashflow));
        at_yield += amount / must(yield.compound_factor(market.evaluation_date(), payment_date_of(cashflow)));
    }
    // A bond anchored by yield is compared with its price at that yield; otherwise the level is
    // itself a price per 100, so 98.5 stands for 0.985.
    return on_curve - (bond.strategy == BondCalibrationStrategy::AnchorYield ? at_yield : entry.level / 100.0);
}

/// Zero when the market returns the entry's quote. Whatever the discounted-cashflow pricer takes goes through it.
double mispricing(const CalibrationEntry& entry, const MarketData& market) {
    const DiscountedCashflowPricer collateralised(sofr_collateral());
    const Overloaded value_of_trade{
        [&](const FixedRateDepositTrade& deposit) {
            return price_of(DiscountedCashflowPricer(), position_in(deposit), market);
        },
        [&](const OvernightIndexSwapTrade& ois) {
            // The legs are handed over as a plain swap, which keeps their cashflows unchanged and
            // lets the collateralised pricer value them.
            const SwapTrade swap{ois.identifier, ois.legs, ois.market_index, ois.currency};
            return price_of(collateralised, position_in(swap), market);
        },
        [&](const RateFuturesTrade& futures) {
            // The ratio of the discount factors is the growth over the contract period. Less one
            // and scaled by 360 over the days, it is a simple rate, compared with 100 less the
            // price: a level of 95.5 means 0.045.
            const double growth = discount_on(market, futures.market_index, futures.start_date) /
                                  discount_on(market, futures.market_index, futures.end_date);
            return (growth - 1.0) * 360 / futures.end_date.days_since(futures.start_date) - (1.0 - entry.level / 100.0);
        },
        [&](const QuotedFxForward& forward) { return forward_by_parity(forward, market) - entry.level; },
        [&](const QuotedBond& bond) { return bond_mispricing(bond, entry, market); },
        [&](const auto& trade) {
            // Remaining trades with legs are priced as swaps. A kind with neither legs nor its own
            // case gives NaN, which fails EXPECT_NEAR, so a new instrument cannot pass unnoticed.
            if constexpr (requires { trade.legs; })
                return price_of(collateralised, position_in(trade), market);
            else
                return std::nan("");
        },
    };
    return std::visit(value_of_trade, entry.instrument.trade);
}

void expect_quotes_returned(const QuoteSheet& sheet) {
    const MarketData market({.quotes = sheet.quotes,
                             .fx = sheet.fx,
                             .fixings = std::make_shared<const FixingStore>(sheet.fixings),
                             .curve_configurations = sheet.curves});
    for (const CurveConfiguration& curve : sheet.curves) {
        for (const std::string& identifier : curve.quotes) {
            const Quote& quote = *sheet.quotes.get(identifier);
            // A zero rate is a point on the curve and not a trade, so there is nothing to reprice.
            if (quote.details.instrument == QuoteInstrumentType::ZeroRate) continue;
            const auto entry = must(CalibrationEntry::from_quote(quote, curve.market_index, sheet.environment()));
            EXPECT_NEAR(mispricing(entry, market), 0.0, 1e-10)
                << identifier << ", " << to_string(curve.interpolator) << ", " << to_string(curve.day_counter);
        }
    }
}

TEST(CalibrationRepricing, EveryKindOfInstrumentIsWorthItsQuote) {
    for (const auto interpolator : enum_values<Interpolator>)
        for (const auto day_counter : {DayCounter::Actual360, DayCounter::Actual365, DayCounter::Thirty360})
            expect_quotes_returned(sheet_of_every_kind(interpolator, day_counter));
}

TEST(CalibrationRepricing, ThirtyOvernightSwapsAreWorthNothing) {
    for (const auto interpolator : enum_values<Interpolator>) {
        QuoteSheet sheet{.quotes = sofr_quotes(), .curves = {sofr_curve_configuration()}};
        sheet.curves[0].interpolator = interpolator;
        expect_quotes_returned(sheet);
    }
}

// Any pair of notionals reprices on its own curve, so repricing alone would not show 150 dollars against one yen.
TEST(CalibrationRepricing, CrossCurrencyNotionalsAreWorthTheSameWhicheverCurrencyIsDomestic) {
    const QuoteSheet sheet = sheet_of_every_kind(Interpolator::LogLinear, DayCounter::Actual360);
    const auto domestic_notional = [&](std::string_view identifier) {
        const auto entry = must(CalibrationEntry::from_quote(*sheet.quotes.get(identifier), {}, sheet.environment()));
        const auto& swap = std::get<FloatFloatCrossCurrencySwapTrade>(entry.instrument.trade);
        // The first flow of the first leg is the exchange of the domestic notional, and std::get
        // throws if the leg does not begin with a disbursement.
        return std::get<Disbursement>(swap.legs[0].cashflows.front()).amount;
    };
    // The foreign notional is one unit and the domestic one its worth at 150 yen per dollar: 150
    // yen against one dollar, or 1/150 dollar against one yen.
    EXPECT_DOUBLE_EQ(domestic_notional("FloatFloatCrossCurrencySwap_JPY_TONAR_SOFR_USD_10Y"), 150.0);
    EXPECT_DOUBLE_EQ(domestic_notional("FloatFloatCrossCurrencySwap_USD_SOFR_TONAR_JPY_3Y"), 1 / 150.0);
}

}  // namespace
}  // namespace dravik
