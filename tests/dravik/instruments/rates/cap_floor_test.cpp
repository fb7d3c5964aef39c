/*
 * Checks two makers: one cuts a term into a strip of caplets or floorlets, the other makes a
 * single option from its accrual period. Both accept dates, or tenors that are resolved in order
 * against a market, the start from the evaluation date and the end from the start. The tests
 * compare the four dates of an option in one fixed order. The refusals run through the shared
 * maker checks, which need a valid maker to begin with.
 */
#include "dravik/instruments/rates/cap_floor.hpp"

#include <gtest/gtest.h>

#include "tests/dravik/instruments/maker_checks.hpp"
#include "tests/dravik/time/dates.hpp"

namespace dravik {
namespace {

std::vector<Date> dates_of(const CapletFloorletTrade& caplet) {
    // The order is fixing, accrual start, accrual end, payment; the expected lists below follow
    // it.
    return {caplet.fixing_date, caplet.accrual_start, caplet.accrual_end, caplet.payment_date};
}

// Four months against a three-month index do not divide evenly, which makes the direction of
// counting visible in the dates.
MakeCapFloor floor_strip() {
    return {.identifier = "F",
            .market_index = MarketIndex::EURIBOR3m,
            .currency = Currency::EUR,
            .notional = 1.0,
            .strike = 0.02,
            .cap_floor_type = CapFloorType::Floor,
            .start = iso_date("2025-04-10"),
            .maturity = iso_date("2025-08-10")};
}

TEST(MakeCapFloor, HasOneOptionForEachPeriodCountedBackward) {
    MakeCapFloor from_tenors = floor_strip();
    from_tenors.start = months(1);
    // The sample market is at 10 March 2025, so the start is 10 April and four months from there
    // give 10 August. Counted from the evaluation date, the end would be 10 July.
    from_tenors.maturity = months(4);
    for (const CapFloorTrade& floor : {must(floor_strip().build()), must(from_tenors.build_using(SampleMarket()))}) {
        // Three months back from 10 August is 10 May, which leaves a short first period of one
        // month from 10 April.
        ASSERT_EQ(floor.caplets.size(), 2u);
        const CapletFloorletTrade& last = floor.caplets[1];
        EXPECT_EQ(floor.caplets[0].identifier, "F:2025-04-10-2025-05-10");
        EXPECT_EQ(dates_of(last), iso_dates("2025-05-10 05-10 08-10 08-10"));
        EXPECT_TRUE(last.payoff_type == CapletFloorletType::Floorlet && last.strike == Strike::absolute(0.02));
        // Without a rate definition the caplet's day counter stays unset instead of being filled
        // with a default.
        EXPECT_FALSE(last.day_counter);
    }
}

TEST(MakeCapFloor, AdjustsEveryDateModifiedFollowingOnItsCalendar) {
    MakeCapFloor maker = floor_strip();
    maker.cap_floor_type = CapFloorType::Cap;
    // 31 August 2025 is a Sunday and 31 May a Saturday. The next business day lies in the
    // following month in both cases, so the dates go back to Friday 29 August and Friday 30 May.
    maker.maturity = iso_date("2025-08-31");
    maker.schedule.calendar = CalendarId::TARGET;
    maker.rate_definition = RateDefinition{DayCounter::Actual365};
    const CapFloorTrade cap = must(maker.build());
    const CapletFloorletTrade& last = cap.caplets.back();
    EXPECT_EQ(dates_of(last), iso_dates("2025-05-30 05-30 08-29 08-29"));
    // The trade's own maturity is the adjusted date, not the 31 August that was asked for.
    EXPECT_EQ(cap.maturity_date, iso_date("2025-08-29"));
    EXPECT_TRUE(last.payoff_type == CapletFloorletType::Caplet && last.day_counter == DayCounter::Actual365);
}

TEST(MakeCapFloor, RefusesMissingAndUnusableInputs) {
    using M = MakeCapFloor;
    // The order is part of the check: with several inputs missing, the one listed first is
    // reported.
    expect_required_in_order(floor_strip(), {{"Notional", &M::notional},
                                             {"Start date", &M::start},
                                             {"Maturity date", &M::maturity},
                                             {"Strike", &M::strike},
                                             {"Currency", &M::currency},
                                             {"Market index", &M::market_index},
                                             {"Identifier", &M::identifier},
                                             {"CapFloorType", &M::cap_floor_type}});
    expect_term_checks(floor_strip(), "MakeCapFloor");
    // Equal start and maturity are no reversed term, so they pass the schedule's own check and
    // fail here for leaving no period between two dates.
    expect_refusals(floor_strip(), {{other_frequency_error, [](M& m) { m.frequency = Frequency::OtherFrequency; }},
                                    {"Invalid value error: CapFloor schedule must have at least two dates",
                                     [](M& m) { m.maturity = m.start; }}});
}

// No fixing or payment date is given, and the next test relies on their defaults.
MakeCapletFloorlet caplet() {
    return {.identifier = "C",
            .market_index = MarketIndex::EURIBOR3m,
            .currency = Currency::EUR,
            .strike = Strike::atm(),
            .payoff_type = CapletFloorletType::Caplet,
            .accrual_start = iso_date("2025-09-10"),
            .accrual_end = iso_date("2025-12-10")};
}

TEST(MakeCapletFloorlet, FixesFromItsStartAndPaysFromItsEnd) {
    MakeCapletFloorlet maker = caplet();
    EXPECT_EQ(dates_of(must(maker.build())), iso_dates("2025-09-10 09-10 12-10 12-10"));
    maker.accrual_start = months(6);
    // The three months run from the accrual start of 10 September and end on 10 December; from the
    // evaluation date they would end on 10 June.
    maker.accrual_end = months(3);
    EXPECT_EQ(dates_of(must(maker.build_using(SampleMarket()))), iso_dates("2025-09-10 09-10 12-10 12-10"));
    maker.fixing = days(-3);
    maker.payment = days(3);
    // The offsets count business days on this calendar. Three back from Wednesday 10 September is
    // Friday the 5th, and three on from Wednesday 10 December is Monday the 15th.
    maker.calendar = CalendarId::TARGET;
    EXPECT_EQ(dates_of(must(maker.build_using(SampleMarket()))), iso_dates("2025-09-05 09-10 12-10 12-15"));
}

TEST(MakeCapletFloorlet, RefusesMissingAndUnusableInputs) {
    using M = MakeCapletFloorlet;
    // The accrual dates come first: they are reported even when the identifier is missing too.
    expect_required_in_order(caplet(), {{"Accrual start", &M::accrual_start},
                                        {"Accrual end", &M::accrual_end},
                                        {"Identifier", &M::identifier},
                                        {"Market index", &M::market_index},
                                        {"Currency", &M::currency},
                                        {"Payoff type", &M::payoff_type},
                                        {"Strike", &M::strike}});
    expect_date_checks(caplet(), "MakeCapletFloorlet", &M::accrual_start, "Accrual start");
    expect_date_checks(caplet(), "MakeCapletFloorlet", &M::accrual_end, "Accrual end");
    // Fixing and payment may be left unset, but a date that is set and empty is refused just like
    // an accrual date.
    expect_date_checks(caplet(), "MakeCapletFloorlet", &M::fixing, "Fixing date");
    expect_date_checks(caplet(), "MakeCapletFloorlet", &M::payment, "Payment date");

    const std::string out_of_order = "Invalid value error: Invalid caplet accrual, fixing, or payment dates";
    // The limits are 10 December for both dates: a fixing one day later or a payment one day
    // earlier is refused. Fixing on the accrual end itself is accepted, so that limit is
    // inclusive.
    expect_refusals(caplet(), {{out_of_order, [](M& m) { m.accrual_end = m.accrual_start; }},
                               {out_of_order, [](M& m) { m.fixing = iso_date("2025-12-11"); }},
                               {out_of_order, [](M& m) { m.payment = iso_date("2025-12-09"); }},
                               {"(succeeded)", [](M& m) { m.fixing = m.accrual_end; }}});
}

}  // namespace
}  // namespace dravik
