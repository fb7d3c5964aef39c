/*
 * Checks MakeLoan, which turns dates or tenors, coupon definitions and repayment terms into a
 * LoanTrade, and the validation of that trade. Most tests change a few fields of one small
 * fixed-rate loan, build it and compare its flows or fixing dates. Plain build serves loans whose
 * dates and first rate are known, while build_using takes a market for tenors and for the first
 * floating rate. The trade keeps its observations in step with its coupons, and the last tests
 * break such links one at a time.
 */
#include "dravik/instruments/loans/make_loan.hpp"

#include <cmath>

#include <gtest/gtest.h>

#include "dravik/instruments/position.hpp"
#include "tests/dravik/instruments/leg_text.hpp"
#include "tests/dravik/instruments/maker_checks.hpp"

namespace dravik {
namespace {

using enum RepaymentKind;

// On Thirty360 a whole month accrues 30/360 of the rate, so this coupon pays exactly 1% a month.
constexpr InterestRate twelve_percent{0.12, {.day_counter = DayCounter::Thirty360}};

Date date(std::string_view text) {
    return must(Date::parse(text));
}

std::string invalid(std::string_view message) {
    return formatted("Invalid value error: {}", message);
}

// The 0.01 is the spread over the index; it shows up again in the expected amortization rate
// below.
FloatingRate floating(MarketIndex index = MarketIndex::TermSOFR3m) {
    return floating_coupon_template(std::move(index), 0.01);
}

// One coupon definition is enough for a loan of any length, because the last entry of the list
// also serves the periods after it. Tests that append a floating coupon thus get one fixed period
// followed by floating ones.
MakeLoan loan_between(std::string_view start, std::string_view maturity) {
    return {.identifier = "L",
            .currency = Currency::USD,
            .notional = 1000.0,
            .start = date(start),
            .maturity = date(maturity),
            .coupons = {twelve_percent}};
}

/// Each coupon's fixing date, or "fixed".
Flows fixing_dates(const LoanTrade& loan) {
    // There is one observation per coupon, in the same order, and it is empty for a fixed coupon.
    Flows dates;
    for (const auto& observation : loan.observations)
        dates.push_back(observation ? to_string(observation->fixing_date) : "fixed");
    return dates;
}

TEST(MakeLoan, AccruesOnUnadjustedDatesAndPaysOnBusinessDays) {
    MakeLoan maker = loan_between("2025-01-15", "2025-03-20");
    // The 15th is a Saturday in both February and March 2025, so those payments move to Monday the
    // 17th. The coupons still accrue from 15th to 15th, and the odd days fall in a short last
    // period to 20 March.
    maker.calendar = CalendarId::WeekendsOnly;
    maker.business_day_convention = BusinessDayConvention::Following;
    maker.notional = 900.0;
    // This rate sizes the instalments in place of the 12% coupon. At zero the principal is repaid
    // evenly, 900 / 3 = 300, while interest still accrues at 12%.
    maker.amortization_rate = 0.0;
    const LoanTrade loan = must(maker.build());
    EXPECT_EQ(
        flows_of(loan.leg),
        (Flows{"Disbursement 900 2025-01-15", "FixedRateCoupon 900 2025-01-15 2025-02-15 paid 2025-02-17",
               "Redemption 300 2025-02-17", "FixedRateCoupon 600 2025-02-15 2025-03-15 paid 2025-03-17",
               "Redemption 300 2025-03-17", "FixedRateCoupon 300 2025-03-15 2025-03-20", "Redemption 300 2025-03-20"}));
    EXPECT_TRUE(loan.start_date() == date("2025-01-15") && loan.leg.last_payment_date == date("2025-03-20"));
    EXPECT_TRUE(loan.recovery == 0.4 && loan.leg.asset_class == AssetClass::FixedIncome && !loan.leg.forward_index);
}

TEST(MakeLoan, RepaysItsNotionalInLevelInstalmentsHoweverItAmortizes) {
    MakeLoan maker = loan_between("2025-01-31", "2035-01-31");
    // Actual365 gives months of 28 to 31 days different interest, so the instalments stay level
    // only if the amortization uses each period's own accrual.
    maker.coupons = {InterestRate{0.06, {.day_counter = DayCounter::Actual365}}};
    for (const LoanRepayment repayment : {LoanRepayment{French}, {Balloon, 0.25}, {Balloon, 1.0}, {Bullet}}) {
        maker.repayment = repayment;
        const LoanTrade loan = must(maker.build());
        const auto coupons = all_of_kind<FixedRateCoupon>(loan.leg);
        const auto redemptions = all_of_kind<Redemption>(loan.leg);
        double repaid = 0.0;
        for (const Redemption& redemption : redemptions)
            repaid += redemption.amount;
        EXPECT_NEAR(repaid, 1000.0, 1e-10);

        // When no principal is due before maturity, there is a single redemption at the end
        // instead of 119 redemptions of zero.
        const bool amortizes = repayment.kind != Bullet && repayment.balloon_fraction < 1.0;
        ASSERT_EQ(redemptions.size(), amortizes ? 120u : 1u);
        // With 120 redemptions for 120 coupons, index k pairs the two flows of one payment date. A
        // loan with a single redemption skips this loop.
        for (std::size_t k = 1; k < redemptions.size(); ++k) {
            // The last redemption also carries the balloon, 250 for a fraction of 0.25, which has
            // to come off before the payment can equal the first one.
            const double balloon = k == 119 ? 1000.0 * repayment.balloon_fraction : 0.0;
            EXPECT_NEAR(coupons[k].amount() + redemptions[k].amount - balloon,
                        coupons[0].amount() + redemptions[0].amount, 1e-9);
        }
    }
}

TEST(MakeLoan, ResetsFromTheFirstPeriodOfEachRunOfAnIndex) {
    MakeLoan maker = loan_between("2025-01-31", "2025-09-30");
    // Six definitions meet eight periods, so SOFR covers the last three.
    maker.coupons = {twelve_percent, floating(), floating(), floating(), floating(), floating(MarketIndex::SOFR)};
    const LoanTrade loan = must(maker.build());
    // The three-month index first applies from 28 February and holds that fixing for three
    // payments, then resets on 31 May. The change to SOFR on 30 June starts a new run, although
    // the three-month reset period has not ended.
    EXPECT_EQ(fixing_dates(loan), (Flows{"fixed", "2025-02-28", "2025-02-28", "2025-02-28", "2025-05-31", "2025-06-30",
                                         "2025-07-31", "2025-08-31"}));
    // Two indices leave no single forward index for the leg; the weekly loan below has one and
    // names it.
    EXPECT_FALSE(loan.leg.forward_index);

    maker = loan_between("2025-01-06", "2025-02-10");
    // The first floating week starts on Monday 13 January. Two business days earlier is Thursday
    // the 9th, and that fixing serves two weeks, until the reset of 27 January fixes on the 23rd.
    maker.coupons = {twelve_percent, floating()};
    maker.payment_frequency = Frequency::Weekly;
    maker.fixing_frequency = Frequency::Biweekly;
    maker.fixing_lag = 2;
    maker.index_tenor = months(1);
    maker.calendar = CalendarId::WeekendsOnly;
    const LoanTrade weekly = must(maker.build());
    EXPECT_EQ(fixing_dates(weekly), (Flows{"fixed", "2025-01-09", "2025-01-09", "2025-01-23", "2025-01-23"}));
    // The observation runs for the index tenor of one month from 13 January, past the loan's
    // maturity on 10 February. The tenor that was set prevails over the three months in the
    // index's name.
    EXPECT_EQ(weekly.observations[1]->end, date("2025-02-13"));
    EXPECT_EQ(weekly.leg.forward_index, MarketIndex(MarketIndex::TermSOFR3m));
}

TEST(MakeLoan, FixesEachResetTheWholeLagEarlierEvenWhenThatSpansSeveralResets) {
    MakeLoan maker = loan_between("2025-04-12", "2025-05-12");
    maker.coupons = {twelve_percent, floating(MarketIndex::ESTR)};
    // Daily resets with a lag of seven business days put several resets between a fixing and the
    // period it serves. The span also holds the Easter closing of TARGET: the reset of 24 April
    // fixes on 11 April, before the loan starts.
    maker.payment_frequency = Frequency::Daily;
    maker.fixing_lag = 7;
    maker.calendar = CalendarId::TARGET;
    const LoanTrade loan = must(maker.build());
    // Day 0 is the fixed coupon and has no observation. Each expected date is counted back from
    // its own reset in one step, so a lag applied reset by reset would not match.
    for (int day = 1; day < 30; ++day)
        EXPECT_EQ(loan.observations.at(day)->fixing_date,
                  must(maker.calendar.advance(loan.start_date().add_days(day), days(-7), {})));
}

TEST(MakeLoan, SizesFloatingInstalmentsAtTheFirstObservation) {
    SampleMarket market;
    MakeLoan maker = loan_between("2025-03-10", "2027-03-10");
    maker.coupons = {floating()};
    // A level instalment depends on the first coupon's rate, which plain build cannot project for
    // a floating coupon.
    EXPECT_TRUE(error_of(maker.build()).starts_with("Unresolved product: MakeLoan needs an initial floating coupon"));
    // The loan starts on the market's evaluation date, so the discount factor to 10 June alone
    // gives the forward over the 92 days.
    const double forward = (1.0 / market.discount_factor(date("2025-06-10")) - 1.0) * 360 / 92;
    EXPECT_NEAR(*must(maker.build_using(market)).initial_amortization_rate, forward + 0.01, 1e-14);

    maker.coupons = {floating_coupon_template(MarketIndex::TermSOFR3m, 0.01, std::nullopt, 0.055)};
    // The lag moves the first fixing to 9 March, before the evaluation date. It can no longer be
    // projected, and the build fails until the store holds a fixing for that day.
    maker.fixing_lag = 1;
    EXPECT_FALSE(maker.build_using(market));
    market.fixing_store.insert(MarketIndex::TermSOFR3m, date("2025-03-09"), 0.07);
    // The stored 0.07 plus the 0.01 spread is 0.08, which the cap cuts to 0.055; instalments are
    // sized at the bounded rate.
    EXPECT_DOUBLE_EQ(*must(maker.build_using(market)).initial_amortization_rate, 0.055);

    // A bullet loan has no instalments to size, so it builds without a market even though its
    // first coupon floats.
    maker.repayment = {Bullet};
    EXPECT_TRUE(maker.build());
}

TEST(MakeLoan, CountsTenorsFromTheEvaluationDateAndThenFromTheStart) {
    MakeLoan maker = loan_between("2025-03-12", "2026-03-12");
    const Flows by_dates = flows_of(must(maker.build()).leg);
    // The market's evaluation date is 10 March 2025, so two days give a start of 12 March. The
    // year then runs from that start; from the evaluation date it would end on 10 March 2026.
    maker.start = days(2);
    maker.maturity = years(1);
    // Prepayment tenors count from the loan's start too: zero months is 12 March and six months is
    // 12 September.
    maker.prepayment_tenors = {{months(0), 0.05}, {months(6), 0.1}};
    const LoanTrade loan = must(maker.build_using(SampleMarket()));
    EXPECT_EQ(flows_of(loan.leg), by_dates);
    EXPECT_EQ(std::get<CprCurve>(loan.prepayment).points,
              (std::vector{std::pair{date("2025-03-12"), 0.05}, {date("2025-09-12"), 0.1}}));
}

TEST(MakeLoan, RefusesTermsThatMakeNoLoan) {
    // Twelve monthly payments, which is why a thirteenth coupon definition is one too many.
    const MakeLoan valid = loan_between("2025-01-15", "2026-01-15");
    expect_required_in_order(valid, {{"Loan identifier", &MakeLoan::identifier},
                                     {"Loan start date", &MakeLoan::start},
                                     {"Loan maturity date", &MakeLoan::maturity},
                                     {"Loan notional", &MakeLoan::notional},
                                     {"Loan currency", &MakeLoan::currency}});
    expect_date_checks(valid, "MakeLoan", &MakeLoan::maturity, "maturity_date");
    expect_refusals(
        valid,
        {{invalid("Invalid loan dates or principal"), [](MakeLoan& m) { m.maturity = m.start; }},
         {invalid("Invalid loan dates or principal"), [](MakeLoan& m) { m.notional = 0.0; }},
         {invalid("Unsupported loan frequency"), [](MakeLoan& m) { m.payment_frequency = Frequency::Once; }},
         {invalid("Unsupported loan frequency"), [](MakeLoan& m) { m.fixing_frequency = Frequency::OtherFrequency; }},
         {invalid("Loan index tenor must be positive"), [](MakeLoan& m) { m.index_tenor = months(0); }},
         {invalid("Loan fixing lag must be nonnegative"), [](MakeLoan& m) { m.fixing_lag = -1; }},
         {invalid("Loan requires at least one coupon definition"), [](MakeLoan& m) { m.coupons.clear(); }},
         {invalid("Loan coupon list has 13 entries for 12 payment periods"),
          [](MakeLoan& m) { m.coupons.resize(13, twelve_percent); }},
         {invalid("Index is not rate index"), [](MakeLoan& m) { m.coupons.push_back(floating(MarketIndex::VIX)); }},
         {invalid("Loan resets must align with payment accrual boundaries"),
          [](MakeLoan& m) {
              m.coupons.push_back(floating());
              // Weekly resets would fall inside the monthly accrual periods, while a coupon takes
              // one observation.
              m.fixing_frequency = Frequency::Weekly;
          }},
         {invalid("Invalid coupon notional or accrual period"),
          [](MakeLoan& m) {
              m.calendar = CalendarId::WeekendsOnly;
              // 15 February 2025 is a Saturday. Preceding would pay that coupon on Friday the
              // 14th, before its unadjusted accrual period ends.
              m.business_day_convention = BusinessDayConvention::Preceding;
          }},
         {invalid("Invalid loan principal or credit terms"), [](MakeLoan& m) { m.recovery = NAN; }},
         {invalid("Invalid loan principal or credit terms"), [](MakeLoan& m) { m.credit_index = MarketIndex::SOFR; }}});

    const Date day = date("2025-06-01");
    // Among these, the curve that gives one date twice shows that its dates must differ, and the
    // one with 1.1 that a rate may not exceed 1.
    for (const PrepaymentModel& model : {PrepaymentModel{ConstantCpr{-0.01}},
                                         {ConstantCpr{NAN}},
                                         {CprCurve{{{day, 0.1}, {day, 0.2}}}},
                                         {CprCurve{{{day, 1.1}}}},
                                         {Refinancing{0.1, 2.0, 0.05}},
                                         {Refinancing{0.1, -1.0, 0.3}}})
        expect_refusals(
            valid, {{invalid("Invalid CPR parameters or curve dates"), [&](MakeLoan& m) { m.prepayment = model; }}});
}

TEST(LoanTrade, IsValidOnlyWhileItsFlowsMakeOneLoan) {
    // Two monthly periods, the first fixed and the second floating. The fixed first rate sizes the
    // instalments, so no market is needed.
    MakeLoan maker = loan_between("2025-01-15", "2025-03-15");
    maker.coupons.push_back(floating());
    const LoanTrade valid = must(maker.build());
    // The advance, a fixed coupon, a redemption, a floating coupon and a redemption.
    const auto repaid = [](LoanTrade& l, int flow) -> Redemption& { return std::get<3>(l.leg.cashflows[flow]); };
    // Every change leaves the rest of the trade intact. A first redemption short by 1e-6 disagrees
    // with the notional of the next coupon, whereas a last one short by as much has no later
    // coupon to contradict and fails on the total repaid.
    const std::vector<Spoiled<LoanTrade>> cases{
        {"Loan discount curves belong", [](LoanTrade& l) { l.leg.discount_index = MarketIndex::SOFR; }},
        {"one initial principal advance", [](LoanTrade& l) { l.notional *= 1.0 + 1e-9; }},
        {"one initial principal advance", [](LoanTrade& l) { std::swap(l.leg.cashflows[0], l.leg.cashflows[1]); }},
        {"Missing loan coupon observation", [](LoanTrade& l) { l.observations.clear(); }},
        {"Fixed coupons cannot require", [](LoanTrade& l) { l.observations[0] = l.observations[1]; }},
        {"Floating loan coupon requires", [](LoanTrade& l) { l.observations.pop_back(); }},
        {"Invalid loan index observation", [](LoanTrade& l) { l.observations[1]->market_index = MarketIndex::SOFR; }},
        {"contractual outstanding principal", [&](LoanTrade& l) { repaid(l, 2).amount -= 1e-6; }},
        {"contiguous accrual periods", [](LoanTrade& l) { std::get<1>(l.leg.cashflows[3]).accrual_start = Date(); }},
        {"Invalid contractual loan redemption", [&](LoanTrade& l) { repaid(l, 4).amount += 1e-6; }},
        {"Invalid contractual loan redemption", [&](LoanTrade& l) { repaid(l, 2).payment_date = Date(); }},
        {"must repay the full original principal", [&](LoanTrade& l) { repaid(l, 4).amount -= 1e-6; }},
        {"Loan legs require coupons", [](LoanTrade& l) { l.leg.cashflows.emplace_back(ConstantAmount{}); }},
    };
    for (const auto& [error, change] : cases) {
        LoanTrade loan = valid;
        change(loan);
        // The expected texts are fragments of the messages, hence a search and not a comparison.
        EXPECT_NE(error_of(loan.validate()).find(error), std::string::npos) << error;
    }
}

TEST(LoanTrade, IsTradedOnlyAtItsOwnPrincipal) {
    // Sizing a loan would mean scaling its schedule, so the position must name the same 1000 as
    // the contract; the side is free.
    const InstrumentContract contract(must(loan_between("2025-01-15", "2026-01-15").build()), 1000.0);
    EXPECT_EQ(position_kind(must(create_position(contract, Date(), TradeSide::PayShort, {.notional = 1000.0}))),
              "LoanTrade");
    EXPECT_EQ(error_of(create_position(contract, Date(), TradeSide::LongReceive, {.notional = 500.0})),
              "Loan notional belongs to the instrument; create a loan with the desired principal");
}

}  // namespace
}  // namespace dravik
