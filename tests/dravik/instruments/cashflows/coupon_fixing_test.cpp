/*
 * Tests the rate at which an indexed coupon fixes, for overnight and term indices, across past
 * fixings and projected forwards. The main reference is naive_sofr_rate, which walks the coupon
 * day by day with its own small calendar and shares just the market data with the code under test.
 * Further tests cover the list of past fixing dates, partial schedules, refusals, and projection
 * when a running coupon is not anchored to its start. Sample markets carry the evaluation date,
 * the discount curve and the stored fixings, so a fixing must be stored before a coupon that needs
 * it is valued.
 */
#include "dravik/instruments/cashflows/coupon_fixing.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "dravik/ad/recording.hpp"
#include "dravik/instruments/cashflows/coupon_definition.hpp"
#include "dravik/instruments/cashflows/overnight_schedule.hpp"
#include "tests/dravik/instruments/sample_market.hpp"
#include "tests/dravik/time/dates.hpp"
#include "tests/support/results.hpp"

namespace dravik {
namespace {

using Conventions = OvernightCouponConventions;

FloatingRateCoupon coupon_on(const FloatingRate& rate, const char* start, const char* end) {
    const CouponPeriod period{1.0, iso_date(start), iso_date(end), iso_date(end)};
    return std::get<FloatingRateCoupon>(must(CouponDefinition::make(rate)).coupon(period));
}

FloatingRateCoupon sofr_coupon(const char* start, const char* end, std::optional<Conventions> conventions,
                               double spread = 0.01) {
    return coupon_on({.market_index = MarketIndex::SOFR, .spread = spread, .overnight_conventions = conventions}, start,
                     end);
}

double fixing_of(const IndexedCoupon& coupon, const SampleMarket& market) {
    return value_of(must(coupon_fixing(coupon, market)));
}

SampleMarket fixed_up_to(const char* today, MarketIndex index = MarketIndex::SOFR) {
    SampleMarket market(iso_date(today));
    // December 2024 lies ahead of the accrual periods used here by more than the longest lookback,
    // so lookback days find a fixing too.
    market.fix_daily(index, iso_date("2024-12-01"));
    return market;
}

// Growth implied by the curve between two dates; less one and divided by the year fraction, it is
// the simple forward rate.
double growth(const SampleMarket& market, const char* start, const char* end) {
    return market.discount_factor(iso_date(start)) / market.discount_factor(iso_date(end));
}

/// SOFR's holidays in the second quarter of 2025 and the days after, written out.
bool is_open(Date date) {
    static const std::vector<Date> holidays = iso_dates("2025-04-18 05-26 06-19 07-04");
    return !is_weekend(date.weekday()) && std::ranges::find(holidays, date) == holidays.end();
}

Date stepped(Date date, int business_days) {
    // The date moves first and is_open then judges the new one, so closed days cost no step. One
    // step from Thursday 17 April 2025 passes Good Friday and the weekend and ends on Monday the
    // 21st. Zero steps return the date unchanged, even a closed one.
    for (int left = std::abs(business_days); left > 0; left -= is_open(date))
        date = date.add_days(business_days < 0 ? -1 : 1);
    return date;
}

/// The definition, one day at a time.
double naive_sofr_rate(const IndexedCoupon& coupon, const Conventions& conventions, const SampleMarket& market) {
    std::vector<double> rates;
    std::vector<double> weights;
    // Going one day forward and one business day back keeps an open start and moves a closed one
    // to the open day before. For a start on Good Friday, 18 April, the walk begins on the 17th,
    // whose rate covers the long weekend.
    for (Date day = stepped(coupon.accrual_start.add_days(1), -1); day < coupon.accrual_end; day = stepped(day, 1)) {
        const Date seen = stepped(day, -conventions.lookback_days);
        const int length = stepped(seen, 1).days_since(seen);
        // Fixings count as known strictly before the evaluation date. From that date on, the rate
        // is the one-day forward, quoted over the actual days to the next business day.
        rates.push_back(seen < market.today
                            ? must(market.fixing(MarketIndex::SOFR, seen))
                            : (market.discount_factor(seen) / market.discount_factor(stepped(seen, 1)) - 1) * 360 /
                                  length);
        // Clipped to the accrual period at both ends. With a start on 18 April, the rate of the
        // 17th runs to the 21st but weighs 3 days, not 4; with an end on Saturday 21 June, the
        // rate of Friday the 20th weighs 1 day.
        const int accrued =
            std::min(stepped(day, 1), coupon.accrual_end).days_since(std::max(day, coupon.accrual_start));
        // With an observation shift the weight is the length of the observed day itself, which is
        // not clipped.
        weights.push_back((conventions.observation_shift ? length : accrued) / 360.0);
    }
    // The last rates repeat the one just before the lockout: with a lockout of two, the final two
    // of five rates become the third. The lockout must be shorter than the list, or lockout[-1]
    // would lie before its beginning. At zero the range is empty and nothing changes.
    const auto lockout = rates.end() - static_cast<int>(conventions.lockout_days);
    std::fill(lockout, rates.end(), lockout[-1]);

    const double spread = conventions.compound_spread_daily ? coupon.spread : 0.0;
    double time = 0.0, sum = 0.0, product = 1.0;
    for (std::size_t i = 0; i < rates.size(); ++i) {
        time += weights[i];
        sum += rates[i] * weights[i];
        product *= 1.0 + (rates[i] + spread) * weights[i];
    }
    // A spread compounded with the daily rates is taken off again, so the result is a fixing
    // without spread. Simple averaging leaves the spread out altogether, whatever the flag says.
    return conventions.averaging == OvernightAveraging::Simple ? sum / time : (product - 1.0) / time - spread;
}

const Conventions every_convention[] = {
    {},
    {.lookback_days = 2},
    {.lookback_days = 5, .observation_shift = true},
    {.observation_shift = true},
    {.lockout_days = 2},
    {.lookback_days = 3, .lockout_days = 4, .observation_shift = true, .compound_spread_daily = true},
    {.compound_spread_daily = true},
    {.averaging = OvernightAveraging::Simple},
    {.averaging = OvernightAveraging::Simple, .lookback_days = 2, .lockout_days = 1, .compound_spread_daily = true},
};

TEST(OvernightRate, EqualsTheDailyDefinitionAndReadsOnlyTheFixingsItLists) {
    // Bounded by business days, then by Good Friday and a Saturday; valued before, within and after the period.
    for (const auto& [start, end] : {std::pair{"2025-04-01", "2025-07-01"}, {"2025-04-18", "2025-06-21"}})
        for (const char* today : {"2025-03-10", "2025-04-01", "2025-04-18", "2025-05-24", "2025-06-30", "2025-07-01"})
            for (const Conventions& conventions : every_convention) {
                SCOPED_TRACE(formatted("{} on {}, row {}", start, today, &conventions - every_convention));
                const FloatingRateCoupon coupon = sofr_coupon(start, end, conventions);
                const SampleMarket history = fixed_up_to(today);
                // This market starts without fixings and receives just the listed ones, while the
                // reference reads the full history. Reading an unlisted date would therefore
                // surface as a missing fixing.
                SampleMarket market(history.today);
                for (const Date date : must(past_fixing_dates(coupon, market.today)))
                    market.fixing_store.insert(MarketIndex::SOFR, date, must(history.fixing(MarketIndex::SOFR, date)));
                EXPECT_NEAR(fixing_of(coupon, market), naive_sofr_rate(coupon, conventions, history), 1e-13);
            }
}

TEST(OvernightRate, TelescopedAndDailyPathsAgreeInValueAndDerivative) {
    // A spread too small to matter, compounded daily, keeps every day apart.
    const FloatingRateCoupon daily =
        sofr_coupon("2025-04-01", "2026-04-01", Conventions{.compound_spread_daily = true}, 1e-300);
    // Without a daily spread, the product of one-day growth factors collapses to a ratio of two
    // discount factors. The spread of 1e-300 vanishes when added to a rate of ordinary size, so
    // both coupons have the same value and differ in the path taken.
    const FloatingRateCoupon telescoped = sofr_coupon("2025-04-01", "2026-04-01", Conventions{});
    for (const bool anchored : {true, false})
        for (const char* today : {"2025-03-10", "2025-09-10"}) {
            const auto rate_and_slope = [&](const IndexedCoupon& coupon) {
                Recording recording;
                SampleMarket market = fixed_up_to(today);
                market.anchored = anchored;
                // The level becomes a variable after the fixings are stored, so past days add
                // nothing to the derivative. It must be set before the coupon is valued, or the
                // recording would not see it.
                market.level = recording.variable(0.04);
                const Real rate = must(coupon_fixing(coupon, market));
                must(recording.backward(rate));
                return std::pair(value_of(rate), recording.derivative(market.level));
            };
            EXPECT_NEAR(rate_and_slope(daily).first, rate_and_slope(telescoped).first, 1e-13);
            EXPECT_NEAR(rate_and_slope(daily).second, rate_and_slope(telescoped).second, 1e-12);
            // Guards against both paths agreeing because each lost the derivative. On 10
            // September, 203 of the 365 days are still ahead.
            EXPECT_GT(rate_and_slope(telescoped).second, 0.5);
        }
}

// The evaluation date itself is not listed, nor are closed days. A lockout of 3 on the seven
// business days from 14 to 23 April leaves the first four. With a lookback of 3, the 14th observes
// the 9th and the 15th the 10th, while the 16th observes the 11th, which is the evaluation date
// and so not yet past.
TEST(OvernightRate, ListsEachPastObservationOnce) {
    const struct {
        const char *start, *today;
        Conventions conventions;
        const char* expected;
    } cases[] = {
        {"2025-04-14", "2025-04-22", {}, "2025-04-14 04-15 04-16 04-17 04-21"},
        {"2025-04-14", "2025-05-01", {.lockout_days = 3}, "2025-04-14 04-15 04-16 04-17"},
        {"2025-04-14", "2025-04-11", {.lookback_days = 3}, "2025-04-09 04-10"},
        // Starts on the Sunday after the evaluation date, with the rate of the Thursday before it.
        {"2025-04-20", "2025-04-18", {}, "2025-04-17"},
    };
    for (const auto& [start, today, conventions, expected] : cases)
        EXPECT_EQ(must(past_fixing_dates(sofr_coupon(start, "2025-04-24", conventions), iso_date(today))),
                  iso_dates(expected));
}

TEST(OvernightRate, ListsTheDaysBeforeADateAsTheWholeScheduleDoes) {
    // Around Good Friday, from before the start to after the end, on business days, a holiday and a weekend.
    for (const auto& [start, end] : {std::pair{"2025-04-14", "2025-04-24"}, {"2025-04-13", "2025-04-19"}}) {
        const FloatingRateCoupon coupon = sofr_coupon(start, end, std::nullopt);
        const OvernightSchedule whole = must(overnight_observations(coupon, {}));
        for (Date until = iso_date("2025-04-10"); until <= iso_date("2025-04-28"); until = until.add_days(1)) {
            SCOPED_TRACE(formatted("{} to {} before {}", start, end, until));
            std::vector<OvernightObservation> expected;
            for (const OvernightObservation& day : whole.observations)
                if (day.observation_date < until) expected.push_back(day);
            // If no observation falls before the date, the partial listing is expected to return
            // the whole schedule rather than an empty one.
            if (expected.empty()) expected = whole.observations;
            const OvernightSchedule listed = must(overnight_observations_before(coupon, until));
            ASSERT_EQ(listed.observations.size(), expected.size());
            EXPECT_EQ(listed.observed_count, expected.size());
            for (std::size_t i = 0; i < expected.size(); ++i) {
                EXPECT_EQ(listed.observations[i].observation_date, expected[i].observation_date);
                EXPECT_EQ(listed.observations[i].observation_end, expected[i].observation_end);
                // Compared exactly, so the shorter listing has to compute weights just as the full
                // one does, including that of its last day.
                EXPECT_EQ(listed.observations[i].weight, expected[i].weight);
            }
        }
    }
}

TEST(OvernightRate, RefusesWhatCannotBeObserved) {
    const SampleMarket market(iso_date("2025-04-15"));
    const auto error = [&](const char* start, const char* end, Conventions conventions) {
        return error_of(coupon_fixing(sofr_coupon(start, end, conventions), market));
    };
    const std::string invalid_period = "Invalid value error: Invalid overnight accrual period or lookback";
    const std::string long_lockout = "Invalid value error: Overnight lockout must be shorter than the coupon";
    EXPECT_EQ(error("2025-04-14", "2025-05-14", {}), "Not found error: Missing SOFR overnight fixing for 2025-04-14");
    // 5 to 12 May holds five business days. A lockout of four leaves one rate to repeat, five
    // leaves none.
    EXPECT_EQ(error("2025-05-05", "2025-05-12", {.lockout_days = 4}), "(succeeded)");
    EXPECT_EQ(error("2025-05-05", "2025-05-12", {.lockout_days = 5}), long_lockout);
    // The largest unsigned value catches a length check that adds to the lockout and wraps round
    // to a small number.
    EXPECT_EQ(error("2025-05-05", "2025-05-12", {.lockout_days = std::numeric_limits<std::uint64_t>::max()}),
              long_lockout);
    EXPECT_EQ(error("2025-05-05", "2025-05-05", {}), invalid_period);
    EXPECT_EQ(error("2025-05-05", "9025-05-05", {.lockout_days = 1}), invalid_period);
    EXPECT_EQ(error("2025-05-05", "2025-05-12", {.lookback_days = std::numeric_limits<std::int32_t>::max()}),
              "Invalid value error: Date advancement is outside the supported date range");
}

TEST(CouponFixing, ForwardsAreQuotedAsTheIndexIsWhateverTheCouponAccrues) {
    // The coupon accrues under 30/360, yet the forward follows the index: 29 actual days over 360
    // for SOFR and over 365 for SONIA. CDI is compounded over business days, hence the exponent
    // 252 / 20.
    const SampleMarket market;
    const double ratio = growth(market, "2025-06-02", "2025-07-01");
    const auto forward = [&](MarketIndex index) {
        return fixing_of(
            coupon_on({.market_index = index, .day_counter = DayCounter::Thirty360}, "2025-06-02", "2025-07-01"),
            market);
    };
    EXPECT_NEAR(forward(MarketIndex::SOFR), (ratio - 1) * 360 / 29, 1e-15);
    EXPECT_NEAR(forward(MarketIndex::SONIA), (ratio - 1) * 365 / 29, 1e-15);
    // June 2025 has 21 weekdays, one of them Corpus Christi.
    EXPECT_NEAR(forward(MarketIndex::CDI), std::pow(ratio, 252.0 / 20) - 1, 1e-14);
    EXPECT_EQ(error_of(coupon_fixing(coupon_on({MarketIndex::VIX}, "2025-06-02", "2025-07-01"), market)),
              "Invalid value error: Index is not rate index");
}

TEST(CouponFixing, ATermCouponFixesOnItsStartOnceThatHasPassed) {
    const FloatingRateCoupon coupon = coupon_on({MarketIndex::EURIBOR3m}, "2025-03-10", "2025-06-10");
    // The default sample date is the coupon's start, 10 March 2025. On that day the fixing is
    // still projected, over 92 days; one day later it must be in the store, and its absence is an
    // error rather than a reason to project.
    const SampleMarket on_the_day;
    EXPECT_TRUE(must(past_fixing_dates(coupon, on_the_day.today)).empty());
    EXPECT_NEAR(fixing_of(coupon, on_the_day), (growth(on_the_day, "2025-03-10", "2025-06-10") - 1) * 360 / 92, 1e-15);

    SampleMarket later(iso_date("2025-03-11"));
    EXPECT_EQ(must(past_fixing_dates(coupon, later.today)), iso_dates("2025-03-10"));
    EXPECT_EQ(error_of(coupon_fixing(coupon, later)), "Not found error: no EURIBOR3m fixing on 2025-03-10");
    later.fixing_store.insert(MarketIndex::EURIBOR3m, iso_date("2025-03-10"), 0.025);
    EXPECT_EQ(fixing_of(coupon, later), 0.025);
}

TEST(CouponFixing, ARunningCouponOnAnOvernightIndexCompoundsWithoutConventionsOfItsOwn) {
    const SampleMarket market = fixed_up_to("2025-05-27");
    FloatingRate rate{MarketIndex::SOFR};
    const FloatingRateCoupon coupon = coupon_on(rate, "2025-04-01", "2025-07-01");
    const double expected = naive_sofr_rate(coupon, {}, market);
    EXPECT_NEAR(fixing_of(coupon, market), expected, 1e-13);
    // April has 22 weekdays less Good Friday, and 1 to 26 May has 18 less the holiday on the 26th:
    // 21 + 17 = 38. The 27th is the evaluation date and does not count.
    EXPECT_EQ(must(past_fixing_dates(coupon, market.today)).size(), 38u);

    // Under 30/360 the step from 30 to 31 July has no length.
    const SampleMarket august = fixed_up_to("2025-08-05");
    const double on_actual_days = fixing_of(coupon_on(rate, "2025-07-01", "2025-11-03"), august);
    rate.day_counter = DayCounter::Thirty360;
    // The compounding weights must not follow the coupon's own day counter, or the rate of 30 July
    // would drop out with a weight of zero.
    EXPECT_NEAR(fixing_of(coupon_on(rate, "2025-07-01", "2025-11-03"), august), on_actual_days, 1e-13);
}

TEST(CouponFixing, CompoundedFixingsComeBackAsTheyWereQuoted) {
    SampleMarket market(iso_date("2025-07-01"));
    // Stored on calendar days, closed ones included, so the test needs no knowledge of the
    // Brazilian calendar. The evaluation date is the coupon's end, so no forward is involved, and
    // compounding one constant annual rate has to return that rate.
    for (Date date = iso_date("2024-12-01"); date < market.today; date = date.add_days(1))
        market.fixing_store.insert(MarketIndex::CDI, date, 0.1415);
    EXPECT_NEAR(fixing_of(coupon_on({MarketIndex::CDI}, "2025-01-02", "2025-07-01"), market), 0.1415, 1e-13);
}

TEST(CouponFixing, WithoutAnchoringARunningCouponIsProjectedAsIfItStartedToday) {
    SampleMarket market(iso_date("2025-05-01"));
    market.anchored = false;
    // The coupon keeps its length of 91 days but is moved to start on the evaluation date, so it
    // runs from 1 May to 31 July. No fixings are stored, so an attempt to read a past one would
    // fail.
    const double expected = (growth(market, "2025-05-01", "2025-07-31") - 1) * 360 / 91;
    EXPECT_NEAR(fixing_of(coupon_on({MarketIndex::EURIBOR3m}, "2025-04-01", "2025-07-01"), market), expected, 1e-15);
    EXPECT_NEAR(fixing_of(sofr_coupon("2025-04-01", "2025-07-01", std::nullopt), market), expected, 1e-15);
    // Lookback, lockout and averaging still alter the projected rate slightly, hence the wider
    // tolerance.
    for (const Conventions& conventions : every_convention)
        EXPECT_NEAR(fixing_of(sofr_coupon("2025-04-01", "2025-07-01", conventions), market), expected, 3e-4);
}

}  // namespace
}  // namespace dravik
