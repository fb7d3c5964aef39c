/*
 * Checks that a credit default swap maker fills in its defaults, resolves tenors against a market
 * and refuses unusable terms. The same trade is built from absolute dates with build() and from
 * tenors with build_using(), and both must agree. Dates move to business days only after a
 * calendar and a convention have been set.
 */
#include "dravik/instruments/credit/credit_default_swap.hpp"

#include <cmath>

#include <gtest/gtest.h>

#include "tests/dravik/instruments/maker_checks.hpp"
#include "tests/dravik/time/dates.hpp"

namespace dravik {
namespace {

MakeCreditDefaultSwap cds() {
    // Recovery, premium frequency and day counter are left out on purpose of the defaults test,
    // which reads them from the built trade.
    return {.identifier = "C",
            .credit_index = MarketIndex::credit("ACME"),
            .discount_index = MarketIndex::SOFR,
            .currency = Currency::USD,
            .spread = 0.01,
            .start = iso_date("2025-03-10"),
            .maturity = iso_date("2030-03-10")};
}

TEST(MakeCreditDefaultSwap, HasTheMarketsDefaultsAndAdjustsOnlyWhenTold) {
    MakeCreditDefaultSwap maker = cds();
    // Zero days resolves to the sample market's evaluation date, 2025-03-10, so the tenors
    // describe the same trade as the absolute dates.
    maker.start = days(0);
    maker.maturity = years(5);
    for (const CdsTrade& trade : {must(cds().build()), must(maker.build_using(SampleMarket()))}) {
        // 2030-03-10 is a Sunday. It stays where it is in both trades, as neither maker has a
        // calendar.
        EXPECT_EQ((std::vector{trade.start_date, trade.maturity_date}), iso_dates("2025-03-10 2030-03-10"));
        EXPECT_EQ(trade.recovery, 0.4);
        EXPECT_TRUE(trade.premium_frequency == Frequency::Quarterly && trade.day_counter == DayCounter::Actual360);
    }
    maker.calendar = CalendarId::WeekendsOnly;
    maker.business_day_convention = BusinessDayConvention::Following;
    // With weekends as holidays and the Following convention, the five-year tenor now ends on
    // Monday the 11th.
    EXPECT_EQ(must(maker.build_using(SampleMarket())).maturity_date, iso_date("2030-03-11"));
}

TEST(MakeCreditDefaultSwap, RefusesMissingAndUnusableInputs) {
    using M = MakeCreditDefaultSwap;
    expect_required_in_order(cds(), {{"Identifier", &M::identifier},
                                     {"Credit index", &M::credit_index},
                                     {"Discount index", &M::discount_index},
                                     {"Currency", &M::currency},
                                     {"Start date", &M::start},
                                     {"Maturity date", &M::maturity},
                                     {"Spread", &M::spread}});
    expect_date_checks(cds(), "MakeCreditDefaultSwap", &M::maturity, "maturity_date");
    // The recovery range is half open: 0 is allowed, while 1 would leave no loss on default and is
    // refused. NaN must be caught as well, so a pair of tests for below 0 and at least 1 would not
    // be enough. A maturity equal to the start is refused too.
    expect_refusals(
        cds(), {{"Invalid value error: CDS credit index must be MarketIndex::Credit, got SOFR",
                 [](M& m) { m.credit_index = MarketIndex::SOFR; }},
                {"Invalid value error: CDS maturity date must be after start date", [](M& m) { m.maturity = m.start; }},
                {"Invalid value error: CDS recovery must be in [0, 1), got 1", [](M& m) { m.recovery = 1.0; }},
                {"Invalid value error: CDS recovery must be in [0, 1), got NaN", [](M& m) { m.recovery = NAN; }},
                {"(succeeded)", [](M& m) { m.recovery = 0.0; }}});
}

}  // namespace
}  // namespace dravik
