/*
 * Builds legs from a MakeLeg description and compares the resulting cashflows, as text, with
 * expected lists. The structure decides most of it: where the stub falls, how principal is repaid,
 * whether coupons exist and which inputs are required. Three fixtures supply valid makers, and
 * each test changes a few fields before calling build(). Tests of refusals alter one input at a
 * time, so that each message can be tied to its cause.
 */
#include "dravik/instruments/cashflows/make_leg.hpp"

#include <cmath>

#include <gtest/gtest.h>

#include "tests/dravik/instruments/leg_text.hpp"
#include "tests/dravik/instruments/maker_checks.hpp"
#include "tests/dravik/time/dates.hpp"

namespace dravik {
namespace {

/// Fourteen months paid semiannually, so that the side on which the stub falls shows the rule.
MakeLeg fixed_leg(LegStructure structure) {
    // On Thirty360 a full half-year accrues exactly 0.05 at this 10% rate, which keeps the
    // expected amounts simple.
    return {.structure = structure,
            .side = TradeSide::PayShort,
            .currency = Currency::USD,
            .notional = 90.0,
            .start = iso_date("2024-01-15"),
            .end = iso_date("2025-03-15"),
            .payment_frequency = Frequency::Semiannual,
            .rate_type = LegRateType::Fixed,
            .fixed_rate = InterestRate{0.1, {DayCounter::Thirty360}}};
}

MakeLeg floating_leg() {
    // The fixed rate stays set in the maker. A floating leg ignores it, and the built leg reports
    // no fixed rate.
    MakeLeg maker = fixed_leg(LegStructure::Bullet);
    maker.rate_type = LegRateType::Floating;
    maker.forward_index = MarketIndex::TermSOFR6m;
    maker.spread = 0.002;
    return maker;
}

MakeLeg custom_leg() {
    MakeLeg maker = fixed_leg(LegStructure::Custom);
    maker.disbursements = {{{iso_date("2025-01-01"), 100.0}}};
    // The later redemption is given first, so a test can see that the leg lists them by date. The
    // start, end and notional taken over from the fixed leg do not show in a custom leg's flows.
    maker.redemptions = {{{iso_date("2027-01-01"), 40.0}, {iso_date("2026-01-01"), 60.0}}};
    return maker;
}

TEST(MakeLeg, BulletRunsForwardAfterItsPrincipalFlows) {
    // Dates are generated forward from the start, so the two-month stub comes last.
    const Leg leg = must(fixed_leg(LegStructure::Bullet).build());
    EXPECT_EQ(
        flows_of(leg),
        (Flows{"Disbursement 90 2024-01-15", "Redemption 90 2025-03-15", "FixedRateCoupon 90 2024-01-15 2024-07-15",
               "FixedRateCoupon 90 2024-07-15 2025-01-15", "FixedRateCoupon 90 2025-01-15 2025-03-15"}));
    // The stub covers 60 days on Thirty360: 90 * 0.1 * 60 / 360 = 1.5.
    EXPECT_DOUBLE_EQ(all_of_kind<FixedRateCoupon>(leg).back().amount(), 1.5);
    // With coupons present, the first payment date is that of the first coupon and not that of the
    // disbursement in January.
    EXPECT_EQ(leg.first_payment_date, iso_date("2024-07-15"));
    EXPECT_EQ(leg.last_payment_date, iso_date("2025-03-15"));
    EXPECT_EQ(leg.side, TradeSide::PayShort);
    EXPECT_TRUE(leg.fixed_rate && !leg.spread && !leg.forward_index);
}

TEST(MakeLeg, EqualPrincipalRunsBackwardOnAFallingNotional) {
    // Counting back from the end puts the stub first, 2024-01-15 to 2024-03-15. Principal is split
    // by number of periods and not by their length, so the stub repays a full third, 30 of 90, and
    // each coupon accrues on what is left.
    EXPECT_EQ(flows_of(must(fixed_leg(LegStructure::EqualPrincipal).build())),
              (Flows{"Disbursement 90 2024-01-15", "FixedRateCoupon 90 2024-01-15 2024-03-15",
                     "FixedRateCoupon 60 2024-03-15 2024-09-15", "FixedRateCoupon 30 2024-09-15 2025-03-15",
                     "Redemption 30 2024-03-15", "Redemption 30 2024-09-15", "Redemption 30 2025-03-15"}));
}

TEST(MakeLeg, EqualPaymentsPayTheAnnuityAndRepayEverything) {
    MakeLeg maker = fixed_leg(LegStructure::EqualPayments);
    // Five years give ten whole half-years without a stub, so the closed annuity formula applies
    // to every period.
    maker.end = iso_date("2029-01-15");
    const Leg leg = must(maker.build());
    const auto coupons = all_of_kind<FixedRateCoupon>(leg);
    const auto redemptions = all_of_kind<Redemption>(leg);
    // Stops the test here if the count is wrong, as the loop and the formula below both assume ten
    // periods.
    ASSERT_EQ(redemptions.size(), 10u);

    double outstanding = 90.0;
    for (std::size_t i = 0; i < redemptions.size(); ++i) {
        EXPECT_NEAR(coupons.at(i).notional, outstanding, 1e-12);
        // Interest and principal together stay level at about 11.655. In the first period that is
        // 4.5 of interest, 90 * 0.05, and about 7.155 of principal; the interest share then
        // shrinks with the balance.
        EXPECT_NEAR(coupons[i].amount() + redemptions[i].amount, 90.0 * 0.05 / (1.0 - std::pow(1.05, -10)), 1e-12);
        EXPECT_EQ(coupons[i].payment_date, redemptions[i].payment_date);
        outstanding -= redemptions[i].amount;
    }
    EXPECT_NEAR(outstanding, 0.0, 1e-12);
}

TEST(MakeLeg, PrincipalOnlyIgnoresEverythingAboutCoupons) {
    MakeLeg maker = fixed_leg(LegStructure::PrincipalOnly);
    // A strike on a fixed-rate leg and a first coupon on the start date are each refused for a
    // bullet leg. Here they must pass, because no coupon schedule is built.
    maker.caplet_strike = 0.05;
    maker.first_coupon = maker.start;
    const Leg leg = must(maker.build());
    EXPECT_EQ(flows_of(leg), (Flows{"Disbursement 90 2024-01-15", "Redemption 90 2025-03-15"}));
    // Without coupons the disbursement sets the first payment date.
    EXPECT_EQ(leg.first_payment_date, iso_date("2024-01-15"));
    EXPECT_FALSE(leg.fixed_rate);
}

TEST(MakeLeg, CustomListsTheGivenAmountsWhenTheyBalance) {
    const Leg leg = must(custom_leg().build());
    EXPECT_EQ(flows_of(leg),
              (Flows{"Disbursement 100 2025-01-01", "Redemption 60 2026-01-01", "Redemption 40 2027-01-01"}));
    EXPECT_EQ(leg.first_payment_date, iso_date("2025-01-01"));
    EXPECT_EQ(leg.last_payment_date, iso_date("2027-01-01"));

    const std::string unbalanced = "Invalid value error: Notional and redemption must be equal";
    // The balance check has a tolerance: a gap of 0.01 is refused, one of 1e-7 is accepted. A NaN
    // amount must also be refused, so the check cannot merely ask whether the difference exceeds
    // the tolerance, which is false for NaN.
    expect_refusals(custom_leg(), {{unbalanced, [](auto& m) { m.redemptions->begin()->second = 59.99; }},
                                   {unbalanced, [](auto& m) { m.redemptions->begin()->second = NAN; }},
                                   {"(succeeded)", [](auto& m) { m.redemptions->begin()->second += 1e-7; }}});
}

TEST(MakeLeg, StrikesBoundTheIndexAndTheSpreadComesOnTop) {
    MakeLeg maker = floating_leg();
    maker.floorlet_strike = 0.01;
    maker.caplet_strike = 0.05;
    const Leg leg = must(maker.build());
    const auto coupons = all_of_kind<OptionEmbeddedCoupon>(leg);
    ASSERT_EQ(coupons.size(), 3u);
    // An index of 0 is raised to the 0.01 floor before the 0.002 spread is added, giving 0.012
    // over 182 actual days.
    EXPECT_DOUBLE_EQ(coupons[0].amount(0.0), 90.0 * 0.012 * 182 / 360);
    // An index of 0.09 is cut to 0.05 and the spread then lifts it to 0.052, above the cap, over
    // 184 days.
    EXPECT_DOUBLE_EQ(coupons[1].amount(0.09), 90.0 * 0.052 * 184 / 360);
    EXPECT_TRUE(!leg.fixed_rate && leg.spread == 0.002 && leg.forward_index == MarketIndex::TermSOFR6m);
}

TEST(MakeLeg, FollowsItsCalendarButLeavesTheLastDateUnlessTold) {
    MakeLeg maker = floating_leg();
    maker.first_coupon = iso_date("2024-06-15");
    maker.schedule = {CalendarId::WeekendsOnly, BusinessDayConvention::Following};
    // Saturday 06-15 moves to Monday 06-17. The next date counts from the unadjusted 15th: 12-15
    // is a Sunday and becomes 12-16, where counting from the 17th would give 12-17. The final
    // Saturday stays until a termination convention is set.
    EXPECT_EQ(accrual_dates(must(maker.build())), iso_dates("2024-01-15 06-17 12-16 2025-03-15"));
    maker.schedule.termination_convention = BusinessDayConvention::Preceding;
    EXPECT_EQ(must(maker.build()).last_payment_date, iso_date("2025-03-14"));
}

TEST(MakeLeg, NamesTheFirstMissingInput) {
    using M = MakeLeg;
    // The order of the entries is part of the contract, so moving a check in the maker means
    // moving its entry here.
    expect_required_in_order(floating_leg(), {{"Structure", &M::structure},
                                              {"Payment frequency", &M::payment_frequency},
                                              {"Side", &M::side},
                                              {"Currency", &M::currency},
                                              {"Rate type", &M::rate_type},
                                              {"Start date", &M::start},
                                              {"End date", &M::end},
                                              {"Notional", &M::notional},
                                              {"Spread", &M::spread},
                                              {"Forward Market Index", &M::forward_index}});
    expect_required_in_order(fixed_leg(LegStructure::EqualPayments), {{"Rate", &M::fixed_rate}});
    // A custom leg takes its principal from the two lists, so they are required in place of a
    // notional.
    expect_required_in_order(custom_leg(), {{"Disbursements", &M::disbursements}, {"Redemptions", &M::redemptions}});
}

TEST(MakeLeg, RefusesInconsistentTermsButNoNotional) {
    // An empty date counts as given but invalid, which is a different error from a missing input.
    // The first coupon must lie strictly after the start. Zero and negative notionals are
    // accepted.
    expect_refusals(
        floating_leg(),
        {{"Invalid value error: MakeLeg dates must not be empty", [](auto& m) { m.first_coupon = Date::EMPTY; }},
         {"Invalid value error: First coupon date must be after start date", [](auto& m) { m.first_coupon = m.start; }},
         {"Invalid value error: Dates must have at least two elements", [](auto& m) { m.end = m.start; }},
         {"Invalid value error: Coupon rates and spreads must be finite", [](auto& m) { m.spread = INFINITY; }},
         {"Invalid value error: Equal payments structure is not compatible with floating rate leg",
          [](auto& m) { m.structure = LegStructure::EqualPayments; }},
         {other_frequency_error, [](auto& m) { m.payment_frequency = Frequency::OtherFrequency; }},
         {"(succeeded)", [](auto& m) { m.notional = 0.0; }},
         {"(succeeded)", [](auto& m) { m.notional = -1.0; }}});
    expect_refusals(fixed_leg(LegStructure::Bullet),
                    {{"Invalid value error: Caplet and floorlet strikes should not be set for fixed rate leg",
                      [](auto& m) { m.caplet_strike = 0.05; }}});
}

}  // namespace
}  // namespace dravik
