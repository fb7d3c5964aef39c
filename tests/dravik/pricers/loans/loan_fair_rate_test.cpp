/*
 * Checks the fair rate of a loan by putting it back into the loan and asking for par, or by
 * comparing it with a forward rate worked out by hand. A loan may have several coupon segments,
 * each with its own fair rate or spread, requested by a number from zero. Two pricers differ in
 * whether instalments are sized again as the rate changes.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "tests/dravik/pricers/loans/sample_loans.hpp"

namespace dravik {
namespace {

// Solves for a rate on the instalments as the loan was first sized; the other pricer sizes them
// anew for the rate it tries.
const LoanPricer keeping_instalments(sofr_collateral(), {MarketIndex::SOFR, false});
const LoanPricer rebuilding(sofr_collateral(), {MarketIndex::SOFR, true});

CouponDefinition::Rate fixed(double rate) {
    return InterestRate{rate, {.day_counter = DayCounter::Actual365}};
}

CouponDefinition::Rate floating(double spread) {
    return floating_coupon_template(MarketIndex::SOFR, spread);
}

TEST(LoanFairRate, RebuiltAtItALoanIsWorthPar) {
    MarketInputs inputs = usd_market();
    const MarketIndex borrower = add_borrower(inputs);
    const MarketData market(inputs);
    for (const auto coupon_at : {fixed, floating}) {
        for (const PrepaymentModel& prepayment : {PrepaymentModel{ConstantCpr{0.1}}, {Refinancing{0.05, 4.0, 0.4}}}) {
            // Thirty years of monthly instalments cannot be sized at the top of the bracket.
            MakeLoan maker = fixed_loan(0.0, years(30));
            maker.coupons = {coupon_at(0.01)};
            maker.prepayment = prepayment;
            maker.credit_index = borrower;
            // The fair rate is solved on the borrower's side and checked below on the default
            // side, so it must not depend on direction.
            const AnyPosition borrowed = loan_position(maker, market, TradeSide::PayShort);
            const double rate_as_sized = fair_rate_of(keeping_instalments, borrowed, market);
            const double sized_at = *must(maker.build_using(market)).initial_amortization_rate;

            maker.coupons = {coupon_at(fair_rate_of(rebuilding, borrowed, market))};
            EXPECT_NEAR(price_of(rebuilding, loan_position(maker, market), market), 1e6, 1e-5);
            maker.coupons = {coupon_at(rate_as_sized)};
            // Fixing the amortization rate keeps the instalments of the 1% loan while the coupon
            // changes. Without it they would be sized at the new coupon, and the loan would miss
            // par.
            maker.amortization_rate = sized_at;
            EXPECT_NEAR(price_of(rebuilding, loan_position(maker, market), market), 1e6, 1e-5);
        }
    }
}

TEST(LoanFairRate, EachSegmentOfAForwardBulletLoanEarnsItsOwnForwardRate) {
    MarketInputs inputs = empty_market();
    add_flat_curve(inputs, MarketIndex::SOFR, Currency::USD, 0.04);
    const MarketData market(inputs);
    MakeLoan maker = fixed_loan(0.0, years(2));
    maker.start = years(1);
    maker.payment_frequency = Frequency::Annual;
    maker.repayment = {RepaymentKind::Bullet};
    // The coupons are far from fair and from each other, so neither answer can lean on the loan's
    // own rates.
    maker.coupons = {fixed(0.01), fixed(0.09)};
    const AnyPosition loan = loan_position(maker, market);
    EXPECT_NEAR(fair_rate_of(rebuilding, loan, market, 0), std::expm1(0.04), 2e-11);
    // This year contains 29 February 2028. Growth runs over 366 days and is turned back into a
    // rate on a 365-day year, about 0.040813 against 0.040811 for the first segment.
    EXPECT_NEAR(fair_rate_of(rebuilding, loan, market, 1), std::expm1(0.04 * 366 / 365) * 365 / 366, 4e-11);
}

TEST(LoanFairRate, ALaterSegmentCompletesTheLoanAtTheFairRatesBeforeIt) {
    const MarketData market(usd_market());
    MakeLoan maker = fixed_loan(0.02, years(5));
    // Twelve equal entries form one segment, so the floating entry after them is segment 1.
    maker.coupons.resize(12, fixed(0.02));
    maker.coupons.push_back(floating(0.03));
    maker.prepayment = ConstantCpr{0.15};
    const AnyPosition loan = loan_position(maker, market);
    maker.coupons.assign(12, fixed(fair_rate_of(rebuilding, loan, market, 0)));
    maker.coupons.push_back(floating(fair_rate_of(rebuilding, loan, market, 1)));
    EXPECT_NEAR(price_of(rebuilding, loan_position(maker, market), market), 1e6, 1e-5);
}

TEST(LoanFairRate, SaysWhyThereIsNone) {
    const MarketData market(usd_market());
    const auto failure = [&](const MakeLoan& maker, std::uint64_t segment) {
        return error_of(priced(rebuilding, loan_position(maker, market), market, {RequestItem::fair_rate(segment)}));
    };
    MakeLoan maker = fixed_loan(0.05, years(1));
    EXPECT_EQ(failure(maker, 1),
              "Invalid value error: Loan fair-rate target 1 is out of range for 1 segments (zero-based)");
    maker.coupons.push_back(fixed(0.06));
    // Everything is prepaid within the first segment, so the second has no balance on which a rate
    // could act. The message counts segments from one, unlike the request.
    maker.prepayment = ConstantCpr{1.0};
    EXPECT_EQ(failure(maker, 1),
              "Solver error: Loan fair-rate segment 2: Solver error: Loan segment has no identifiable rate exposure");
    maker.coupons.push_back(floating_coupon_template(MarketIndex::SOFR, 0.0, 0.01));
    EXPECT_EQ(failure(maker, 0), "Invalid value error: Loan fair rate does not support bounded coupons");
    // The bounded coupon is still there, so this also shows that the start date is checked first.
    maker.start = sample_market_date.add_days(-1);
    EXPECT_EQ(failure(maker, 0), "Invalid value error: Loan fair rate requires valuation at or before origination");
}

}  // namespace
}  // namespace dravik
