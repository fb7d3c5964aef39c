/*
 * Checks loan values, cash flow tables, sensitivities and refusals, largely against sums worked by
 * hand. The tests take a sample loan, change its fields and build it into a position against a
 * market, so the market inputs come first. The shared pricer discounts on SOFR and uses SOFR as
 * its refinancing benchmark; a test that needs another policy makes its own pricer. Amounts in the
 * table are already weighted by survival and prepayment but not discounted, so the hand sums apply
 * discount factors separately.
 */
#include "dravik/pricers/loans/loan_pricer.hpp"

#include <cmath>

#include <gtest/gtest.h>

#include "tests/dravik/pricers/loans/sample_loans.hpp"

namespace dravik {
namespace {

using enum RepaymentKind;

const LoanPricer pricer(sofr_collateral(), {.refinancing_benchmark_index = MarketIndex::SOFR});

// The hand sums rely on how this rate discounts: at 0.04 a payment 1096 days ahead is worth
// exp(-0.04 * 1096 / 365) of its amount.
MarketInputs flat_market(double rate, Date today = sample_market_date) {
    MarketInputs inputs = empty_market(today);
    add_flat_curve(inputs, MarketIndex::SOFR, Currency::USD, rate);
    return inputs;
}

CashflowTable table_of(const AnyPosition& loan, const MarketData& market) {
    return must(priced(pricer, loan, market, {Measure::Cashflows})).cashflows.value();
}

TEST(LoanPricer, EqualsAHandSumOfInterestPrincipalPrepaymentAndRecovery) {
    MarketInputs inputs = flat_market(0.04);
    MakeLoan maker = fixed_loan(0.06, years(2));
    maker.credit_index = add_borrower(inputs);
    maker.start = Date::from_ymd(2026, 3, 10);
    maker.payment_frequency = Frequency::Annual;
    // At a zero amortization rate the two annual instalments repay 5e5 each, while the coupon
    // still pays 6% on the balance.
    maker.amortization_rate = 0.0;
    maker.prepayment = ConstantCpr{0.1};
    maker.recovery = 0.3;
    const MarketData market(inputs);
    // The credit curve's discount factor to a date serves as the probability that the borrower
    // survives until then.
    const auto survival = [&](int year) {
        return must(must(market.credit_curve(*maker.credit_index))->curve->discount(Date::from_ymd(year, 3, 10)));
    };

    // Prepayment takes 10% of what the scheduled instalment leaves, 1e6 - 5e5, and needs a
    // surviving borrower.
    const double prepaid = 5e5 * 0.1 * survival(2027);
    // A default within the year recovers 0.3 * 1e6. The loan starts a year after the market date,
    // so the default probability is counted from survival(2026), not from one.
    const double first = (6e4 + 5e5) * survival(2027) + prepaid + 3e5 * (survival(2026) - survival(2027));
    // Half the balance is left, so interest is 3e4, stretched to 366 days by 29 February 2028, and
    // recovery is 0.3 * 5e5. The 0.9 that was not prepaid is applied to the whole year afterwards.
    const double second = (3e4 * 366 / 365 + 5e5) * survival(2028) + 1.5e5 * (survival(2027) - survival(2028));
    const double expected = first * std::exp(-0.04 * 2) + 0.9 * second * std::exp(-0.04 * 1096 / 365);
    EXPECT_NEAR(price_of(pricer, loan_position(maker, market), market), expected, 1e-8);

    const AnyPosition borrowed = loan_position(maker, market, TradeSide::PayShort);
    EXPECT_NEAR(price_of(pricer, borrowed, market), -expected, 1e-8);
    std::string rows;
    double total = 0.0;
    // Leg 0 holds coupons and scheduled principal, leg 1 prepaid principal and leg 2 recoveries.
    // Nothing is prepaid in 2028, because the last instalment leaves no balance.
    for (const CashflowRow& row : table_of(borrowed, market)) {
        rows += formatted("{} {} {}, ", row.leg, row.type, row.payment_date.year());
        total += row.amount;
    }
    EXPECT_EQ(rows,
              "0 FixedRateCoupon 2027, 0 Redemption 2027, 0 FixedRateCoupon 2028, 0 Redemption 2028, "
              "1 Redemption 2027, 2 ConstantAmount 2027, 2 ConstantAmount 2028, ");
    EXPECT_NEAR(total, -first - 0.9 * second, 1e-8);
}

TEST(LoanPricer, ScheduledAndPrepaidPrincipalSumToTheNotionalEvenWhenPaymentDatesCoincide) {
    const MarketData market(flat_market(0.04, Date::from_ymd(2025, 1, 15)));
    // Saturday 15 November is paid on the maturity date.
    MakeLoan maker = fixed_loan(0.05, years(1));
    maker.start = market.evaluation_date();
    maker.maturity = Date::from_ymd(2025, 11, 17);
    maker.calendar = CalendarId::WeekendsOnly;
    maker.business_day_convention = BusinessDayConvention::Following;
    for (const LoanRepayment repayment : {LoanRepayment{Bullet}, {French}, {Balloon, 0.3}}) {
        for (const double cpr : {0.0, 0.2, 0.999, 1.0}) {
            maker.repayment = repayment;
            maker.prepayment = ConstantCpr{cpr};
            const AnyPosition loan = loan_position(maker, market);
            double principal = 0.0;
            for (const CashflowRow& row : table_of(loan, market))
                if (row.type == CashflowType::Redemption) principal += row.amount;
            EXPECT_NEAR(principal, 1e6, 1e-8) << cpr;
            // The coupon is one point above the curve for about ten months, which keeps the value
            // within 1% of the notional.
            EXPECT_NEAR(price_of(pricer, loan, market), 1e6, 1e4) << cpr;
        }
    }
    // The maker still holds the last pair of the loops, Balloon with a CPR of one, so the whole
    // remaining balance goes at the first payment date.
    EXPECT_EQ(table_of(loan_position(maker, market), market).size(), 3u) << "nothing follows a certain prepayment";
}

TEST(LoanPricer, AFloaterWithoutSpreadIsWorthItsPrincipalHoweverItIsPrepaid) {
    MarketInputs inputs = empty_market();
    add_flat_curve(inputs, MarketIndex::TermSOFR3m, Currency::USD, 0.04);
    const MarketData market(inputs);
    // Discounting on the curve that projects the coupons makes the outstanding balance worth par
    // at each reset, so it does not matter when principal comes back.
    const LoanPricer on_own_curve(
        std::make_shared<SingleCurveCSADiscountPolicy>(MarketIndex::TermSOFR3m, Currency::USD));
    MakeLoan maker = fixed_loan(0.0, years(10));
    maker.coupons = {floating_coupon_template(MarketIndex::TermSOFR3m, 0.0)};
    maker.payment_frequency = Frequency::Quarterly;
    maker.prepayment = CprCurve{{{Date::from_ymd(2027, 1, 1), 0.25}}};
    EXPECT_NEAR(price_of(on_own_curve, loan_position(maker, market), market), 1e6, 1e-7);
}

TEST(LoanPricer, ASeasonedLoanNeedsOnlyTheFixingOfItsRunningPeriod) {
    MarketInputs inputs = flat_market(0.04);
    MakeLoan maker = fixed_loan(0.0, months(4));
    maker.start = Date::from_ymd(2024, 12, 25);
    maker.coupons = {floating_coupon_template(MarketIndex::SOFR, 0.01, 0.07)};
    maker.repayment = {Bullet};
    maker.prepayment = ConstantCpr{0.2};
    const AnyPosition loan = loan_position(maker, MarketData(inputs));
    EXPECT_EQ(error_of(priced(pricer, loan, MarketData(inputs), {Measure::Value})),
              "Not found error: Index SOFR not found in fixings data.");
    // With anchor_fixings off, the rate is taken from the curve instead of being refused. The
    // factor 360 / 365 restates the curve's 4% on a 360-day year.
    inputs.anchor_fixings = false;
    EXPECT_NEAR(*table_of(loan, MarketData(inputs)).at(0).fixing, 0.04 * 360 / 365, 1e-5);

    inputs.anchor_fixings = true;
    add_fixing(inputs, MarketIndex::SOFR, Date::from_ymd(2025, 2, 25), 0.08);
    const CashflowTable table = table_of(loan, MarketData(inputs));
    ASSERT_EQ(table.size(), 4u);
    // Prepayment counts from the market date, not from the start of the running period: 15 days up
    // to 25 March.
    const double kept = std::pow(0.8, 15.0 / 365);
    // The fixing of 0.08 plus the spread of 0.01 is paid on the full million for the 28 days from
    // 25 February.
    EXPECT_NEAR(table[0].amount, 1e6 * 0.09 * 28 / 360, 1e-9);
    // The forward of about 4% plus 1% is below the floor. The floor holds for the sum, so 7% is
    // paid and not 8%.
    EXPECT_NEAR(table[1].amount, kept * 1e6 * 0.07 * 31 / 360, 1e-9) << "at the floor";
    EXPECT_NEAR(table[3].amount, (1.0 - kept) * 1e6, 1e-9);

    // A payment due on the market date no longer counts, so the value is zero and the absent
    // fixing is not missed.
    const MarketData on_last_payment(flat_market(0.04, Date::from_ymd(2025, 4, 25)));
    EXPECT_EQ(must(priced(pricer, loan, on_last_payment, {Measure::Value, Measure::Sensitivities})).price, 0.0);
}

TEST(LoanPricer, SensitivitiesEqualBumpsThroughCouponsPrepaymentAndConversion) {
    const MarketInputs inputs = usd_and_eur_market();
    MakeLoan maker = fixed_loan(0.05, years(8));
    maker.currency = Currency::EUR;
    maker.coupons.push_back(floating_coupon_template(MarketIndex::EURIBOR6m, 0.03, 0.01, 0.2));
    // The incentive makes prepayment depend on rates, so a bumped quote can move the balances as
    // well as the coupons and discount factors.
    maker.prepayment = Refinancing{0.05, 4.0, 0.9};
    const MarketData market(inputs);
    const AnyPosition loan = loan_position(maker, market, TradeSide::PayShort);
    EXPECT_EQ(disagreements_with_bumps(pricer, loan, inputs), "");
}

TEST(LoanPricer, CreditSensitivitiesEqualBumpsAndDoNotDependOnOtherRequests) {
    MarketInputs inputs = usd_market();
    MakeLoan maker = fixed_loan(0.06, years(8));
    maker.credit_index = add_borrower(inputs);
    maker.prepayment = ConstantCpr{0.1};
    const MarketData market(inputs);
    const AnyPosition loan = loan_position(maker, market);
    // A rate bump would rebuild the credit curve, which the sensitivities hold fixed.
    EXPECT_EQ(disagreements_with_bumps(pricer, loan, inputs, {.tolerance = 1e-4, .ignored = {"ois_"}}), "");

    const auto alone = sensitivities_of(pricer, loan, market);
    const auto among_others =
        must(priced(pricer, loan, market,
                    {RequestItem::fair_rate(0), Measure::Sensitivities, Measure::Cashflows, Measure::Sensitivities}));
    ASSERT_EQ(labels_of(*among_others.sensitivities), labels_of(alone));
    // Equality is exact: neither the other measures nor a repeated request may change a
    // sensitivity even by rounding.
    for (std::size_t i = 0; i < alone.size(); ++i)
        EXPECT_EQ((*among_others.sensitivities)[i].value, alone[i].value);
}

TEST(LoanPricer, RefusesWhatItLacksOrDoesNotGive) {
    const MarketData market(usd_market());
    MakeLoan maker = fixed_loan(0.06, years(1));
    maker.prepayment = Refinancing{0.05, 4.0, 0.3};
    const AnyPosition loan = loan_position(maker, market);
    // A missing policy is refused even when nothing is requested.
    EXPECT_EQ(error_of(priced(LoanPricer(nullptr), loan, market, {})), "Value not set error: Loan discount policy");
    // The Refinancing model is what needs the benchmark; on_own_curve above prices a CprCurve loan
    // without one.
    EXPECT_EQ(error_of(priced(LoanPricer(sofr_collateral()), loan, market, {Measure::Value})),
              "Value not set error: Loan refinancing benchmark or discount policy");
    // One unsupported measure fails the whole call, so the value requested beside it is not given
    // either.
    EXPECT_EQ(error_of(priced(pricer, loan, market, {Measure::Value, Measure::YieldToMaturity})),
              "Invalid value error: Unsupported loan result request");
}

}  // namespace
}  // namespace dravik
