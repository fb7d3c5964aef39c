/*
 * Two hand-built legs go through build_cashflow_table, and the resulting rows are compared with
 * amounts worked out by hand. Fixings arrive as one flat list, which the flows that need one use
 * up in order across the legs. A second test calls cashflow_row directly without a fixing, to pin
 * the error that each kind of flow gives.
 */
#include "dravik/pricers/cashflow_table.hpp"

#include <gtest/gtest.h>

#include "tests/support/results.hpp"

namespace dravik {
namespace {

constexpr Date start = Date::from_ymd(2025, 1, 15);
constexpr Date end = start.add_days(180);

// 180 days on Actual360 make an accrual of 0.5.
const Coupon half_year({1000.0, start, end, end}, DayCounter::Actual360);
const IndexedCoupon on_sofr{half_year, MarketIndex::SOFR, 0.01, OvernightCouponConventions{.lookback_days = 2}};

TEST(CashflowTable, SignsEveryFlowByItsLegAndDescribesTheCoupons) {
    const RateDefinition semiannual{DayCounter::Actual360, Compounding::Compounded, Frequency::Semiannual};
    // The cap binds the index before the spread is added: min(0.05, 0.03) + 0.01 = 0.04, so the
    // flow is 1000 * 0.04 * 0.5 = 20.
    const CouponFormula capped = CouponFormula::bounded_index(std::nullopt, 0.03);
    const std::array legs{
        Leg{.cashflows = {Disbursement{1000.0, start}, FixedRateCoupon{half_year, {0.04, semiannual}}}, .leg_index = 7},
        Leg{.cashflows = {FloatingRateCoupon{on_sofr}, Redemption{1000.0, end}, OptionEmbeddedCoupon{on_sofr, capped},
                          ConstantAmount{5.0, end}},
            .forward_index = MarketIndex::FedFunds,
            .side = TradeSide::PayShort,
            .currency = Currency::EUR},
    };
    const CashflowTable table = must(build_cashflow_table(legs, std::array{0.02, 0.05}));

    // PayShort turns the second leg's signs. The fixed coupon pays 1000 * (1.02 - 1) = 20, the
    // floating one 1000 * (0.02 + 0.01) * 0.5 = 15.
    const std::array amounts{-1000.0, 20.0, -15.0, -1000.0, -20.0, -5.0};
    ASSERT_EQ(table.size(), amounts.size());
    for (std::size_t i = 0; i < table.size(); ++i) {
        EXPECT_DOUBLE_EQ(table[i].amount, amounts[i]);
        // A row carries the leg's position in the input: the first shows 0 although its leg_index
        // is 7.
        EXPECT_EQ(table[i].leg, i < 2 ? 0U : 1U);
        EXPECT_EQ(table[i].accrual, table[i].details ? 0.5 : 0.0);
    }
    EXPECT_FALSE(table[0].details || table[1].fixing || table[1].details->spread);
    EXPECT_EQ(table[1].details->coupon_rate, 0.04);
    EXPECT_EQ(table[1].details->rate_convention, (RateConvention{Frequency::Semiannual, Compounding::Compounded}));

    const CashflowDetails& floating = *table[2].details;
    EXPECT_EQ(floating.signed_notional, -1000.0);
    EXPECT_EQ(floating.fixing_index, MarketIndex(MarketIndex::SOFR));
    // The leg's forward_index ends up here, while the fixing keeps the coupon's own index.
    EXPECT_EQ(floating.coupon_index, MarketIndex(MarketIndex::FedFunds));
    EXPECT_EQ(floating.overnight_conventions, on_sofr.overnight_conventions);
    EXPECT_EQ(table[4].fixing, 0.05);
    EXPECT_EQ(table[4].details->payoff, capped);
}

TEST(CashflowTable, RefusesAFlowThatItCannotShow) {
    const auto error_for = [](Cashflow flow) { return error_of(cashflow_row(flow, std::nullopt, Leg(), 0)); };
    EXPECT_EQ(error_for(FloatingRateCoupon{on_sofr}), "Invalid value error: Fixing not set");
    EXPECT_EQ(error_for(OptionEmbeddedCoupon{on_sofr, CouponFormula::index()}), "Not found error: Fixing not set");
    EXPECT_EQ(error_for(OptionEmbeddedCashflow{1.0, end}),
              "Invalid value error: A cash-flow table has no row for OptionEmbeddedCashflow cashflows");
}

}  // namespace
}  // namespace dravik
