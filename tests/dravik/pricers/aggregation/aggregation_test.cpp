/*
 * Checks how cashflow rows are merged, ordered and summarised. The helpers build on one another: a
 * bare payment, then a coupon with notional and accrual details, then the fixed or floating rate
 * data. The merging tests feed a table to a fresh aggregator and consume it by move, so no state
 * passes from one aggregation to the next. Expected values are exact where possible, and error
 * texts are compared in full.
 */
#include <cmath>
#include <functional>
#include <limits>

#include <gtest/gtest.h>

#include "dravik/pricers/aggregation/cashflow_aggregator.hpp"
#include "dravik/pricers/aggregation/cashflow_summary.hpp"
#include "tests/support/results.hpp"

namespace dravik {
namespace {

using enum Currency;

constexpr Date start = Date::from_ymd(2025, 1, 15);
constexpr Date end = start.add_days(180);

CashflowRow plain(CashflowType type, double amount, Currency currency = USD, Date date = end) {
    return {.payment_date = date, .type = type, .amount = amount, .currency = currency};
}

CashflowRow half_year_coupon(CashflowType type, double notional, double rate) {
    // The amount uses the same 0.5 that is stored as the accrual, so interest, notional and rate
    // agree: 1e6 at 3% pays 15,000, and a negative notional turns the amount negative.
    CashflowRow row = plain(type, 0.5 * notional * rate);
    row.accrual = 0.5;
    row.details = {.signed_notional = notional, .accrual_start = start, .accrual_end = end};
    return row;
}

CashflowRow fixed(double notional, double rate) {
    CashflowRow row = half_year_coupon(CashflowType::FixedRateCoupon, notional, rate);
    row.details->coupon_rate = rate;
    return row;
}

CashflowRow floating(double spread, OvernightCouponConventions conventions = {}) {
    // The amount covers fixing plus spread, so a spread of 0.005 pays 0.5 * 1e6 * 0.025 = 12,500.
    // With notional and fixing the same in all these rows, the spread can be recovered from a
    // merged amount.
    CashflowRow row = half_year_coupon(CashflowType::FloatingRateCoupon, 1e6, 0.02 + spread);
    row.fixing = 0.02;
    row.details->spread = spread;
    row.details->overnight_conventions = conventions;
    return row;
}

Result<CashflowTable> merged(const CashflowTable& rows) {
    CashflowAggregator aggregator;
    DRAVIK_CHECK(aggregator.aggregate_cashflows(rows));
    return std::move(aggregator).into_table();
}

TEST(CompensatedSum, KeepsWhatAPlainSumLosesAndRefusesOverflow) {
    CompensatedSum sum;
    // Doubles near 1e16 are 2 apart, so a plain sum rounds 1e16 + 1 back to 1e16 and ends at 0.
    for (const double term : {1e16, 1.0, -1e16})
        must(sum.add(term));
    EXPECT_EQ(error_of(sum.add(std::nan(""))), "Invalid value error: Nonfinite aggregation result");
    // The total is read after the refused NaN, so a failed add must leave the sum as it was.
    EXPECT_EQ(sum.total(), 1.0);

    CompensatedSum huge;
    must(huge.add(std::numeric_limits<double>::max()));
    // Half the gap between the largest doubles is about 9.98e291. One 5e291 stays below that and
    // rounds away, but two make 1e292 and overflow, which shows only if the lost part of the first
    // is remembered.
    must(huge.add(5e291));
    EXPECT_EQ(error_of(huge.add(5e291)), "Invalid value error: Aggregation overflow");
}

TEST(CashflowAggregator, GivesMergedCouponsTheirEquivalentRateOrSpread) {
    const CashflowTable table = must(merged(
        {floating(0.005), fixed(-1e6, 0.03), fixed(1e6, 0.03), fixed(-3e6, 0.07), floating(0.01), fixed(1e6, 0.04)}));
    ASSERT_EQ(table.size(), 3U);
    // Paid and received coupons merge separately. The paid ones give -15,000 - 105,000 = -120,000
    // on a notional of -4e6, and 120,000 / (0.5 * 4e6) is 0.06. The received ones give 35,000 on
    // 2e6, hence 0.035.
    EXPECT_DOUBLE_EQ(table[0].amount, -120'000.0);
    EXPECT_DOUBLE_EQ(*table[0].details->coupon_rate, 0.06);
    EXPECT_DOUBLE_EQ(*table[1].details->coupon_rate, 0.035);
    EXPECT_EQ(table[1].details->signed_notional, 2e6);
    // The two floaters pay 12,500 + 15,000 = 27,500 on 2e6, a rate of 0.0275, and taking off the
    // fixing of 0.02 leaves 0.0075.
    EXPECT_NEAR(*table[2].details->spread, 0.0075, 1e-17);
}

TEST(CashflowAggregator, KeepsApartRowsThatDifferInAnythingButSize) {
    // A change touches a single field, so a failure points at the field that the merge key
    // ignores. The fixing moves by one representable step, because keys must match exactly and not
    // within a tolerance.
    const std::function<void(CashflowRow&)> changes[]{
        [](CashflowRow& row) { row.payment_date = start; },
        [](CashflowRow& row) { row.currency = EUR; },
        [](CashflowRow& row) { row.leg = 1; },
        [](CashflowRow& row) { row.fixing = std::nextafter(*row.fixing, 1.0); },
        [](CashflowRow& row) { row.floor = 0.0; },
        [](CashflowRow& row) { row.details->accrual_start = start.add_days(1); },
        [](CashflowRow& row) { row.details->day_counter = DayCounter::Actual365; },
        [](CashflowRow& row) { row.details->fixing_index = MarketIndex::SOFR; },
        [](CashflowRow& row) { row.details->payoff = CouponFormula::index(); },
        [](CashflowRow& row) { row.details->overnight_conventions->lockout_days = 1; },
    };
    for (const auto& change : changes) {
        CashflowRow changed = floating(0.0);
        change(changed);
        // Two rows is the one right answer: one row would mean the change was ignored, and three
        // that the two identical changed rows failed to merge. The printed number is the index
        // into changes.
        EXPECT_EQ(must(merged({floating(0.0), changed, changed})).size(), 2U) << &change - changes;
    }

    const OvernightCouponConventions daily{.compound_spread_daily = true};
    // With daily compounding the spread belongs to the key: the row at 0 stays alone and the two
    // at 0.01 merge, whereas the default conventions blend different spreads into an average.
    EXPECT_EQ(must(merged({floating(0.0, daily), floating(0.01, daily), floating(0.01, daily)})).size(), 2U);
    EXPECT_EQ(must(merged({plain(CashflowType::Redemption, 1.0), plain(CashflowType::Redemption, -1.0),
                           plain(CashflowType::Redemption, 2.0)}))
                  .size(),
              2U);
    // These coupons carry no details, so there is no notional from which to work out an equivalent
    // spread, and even equal rows stay apart.
    EXPECT_EQ(must(merged({plain(CashflowType::FloatingRateCoupon, 1.0), plain(CashflowType::FloatingRateCoupon, 1.0)}))
                  .size(),
              2U);
}

TEST(CashflowAggregator, OrdersByDateCurrencyCodeTypeAndLeg) {
    CashflowRow second_leg = plain(CashflowType::Redemption, 5.0);
    second_leg.leg = 1;
    // The amounts 1 to 5 are the expected positions, and the input lists them backwards. ZAR comes
    // first through its earlier date, so the date outranks the currency code.
    const CashflowTable table =
        must(merged({second_leg, plain(CashflowType::Redemption, 4.0), plain(CashflowType::FixedRateCoupon, 3.0),
                     plain(CashflowType::Capital, 2.0, CHF), plain(CashflowType::Capital, 1.0, ZAR, start)}));
    for (std::size_t i = 0; i < table.size(); ++i)
        EXPECT_EQ(table[i].amount, static_cast<double>(i + 1));
}

TEST(CashflowAggregator, CopesWithCouponsThatEarnNothing) {
    EXPECT_FALSE(must(merged({fixed(0.0, 0.03)})).front().details);

    // The accrual dates coincide while row.accrual keeps its 0.5. Without interest the first row's
    // rate survives the merge; with interest no finite rate over no time could explain it, so the
    // merge fails.
    const auto of_no_length = [](double rate, double amount) {
        CashflowRow row = fixed(1e6, rate);
        row.amount = amount;
        row.details->accrual_start = end;
        return row;
    };
    EXPECT_EQ(must(merged({of_no_length(0.03, 0.0), of_no_length(0.04, 0.0)})).front().details->coupon_rate, 0.03);
    EXPECT_EQ(error_of(merged({of_no_length(0.03, 1.0)})),
              "Invalid value error: Invalid equivalent coupon accrual or interest");

    CashflowRow unfixed = floating(0.0);
    unfixed.fixing.reset();
    EXPECT_EQ(error_of(merged({unfixed})), "Value not set error: Floating coupon fixing");
}

TEST(CashflowSummary, SplitsEachDateAndCurrencyIntoInterestCapitalAndOther) {
    CashflowTable table{plain(CashflowType::Interest, 7.0, CHF),
                        plain(CashflowType::Disbursement, -1000.0, ZAR, start)};
    double amount = 1.0;
    // Each type gets its own power of ten, so the digits of a total name the types in it:
    // 10,000,111 holds types 0, 1, 2 and 7 in enum order. Adding or reordering types shifts these
    // digits.
    for (const CashflowType type : enum_values<CashflowType>)
        table.push_back(plain(type, std::exchange(amount, 10.0 * amount)));

    const std::vector<CashflowSummaryRow> summary = must(summarize_cashflows(table));
    ASSERT_EQ(summary.size(), 3U);
    EXPECT_EQ(summary[0].capital, -1000.0);
    EXPECT_EQ(summary[1].currency, CHF);
    EXPECT_EQ(summary[2].interest, 10'000'111.0);
    EXPECT_EQ(summary[2].capital, 100'011'000.0);
    EXPECT_EQ(summary[2].other, 1'100'000.0);
    EXPECT_FALSE(summarize_cashflows({plain(CashflowType::Capital, std::nan(""))}));
}

}  // namespace
}  // namespace dravik
