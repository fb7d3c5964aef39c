/*
 * Checks how a loan's index observation is derived from an anchor date, and how a rate is then
 * read for it. The dates come first: a fixing date some business days before the anchor, then a
 * start and end on business days. The rate comes from the fixing store when the fixing date has
 * passed and the market is anchored, and otherwise from the discount curve. Bad terms are refused
 * while the dates are built, or at the latest when the rate is read.
 */
#include "dravik/instruments/cashflows/index_observation.hpp"

#include <limits>

#include <gtest/gtest.h>

#include "tests/dravik/instruments/sample_market.hpp"
#include "tests/dravik/time/dates.hpp"
#include "tests/support/results.hpp"

namespace dravik {
namespace {

Result<IndexObservation> observation(const char* anchor, std::int32_t lag, std::optional<Period> tenor = {},
                                     MarketIndex index = MarketIndex::EURIBOR3m) {
    return loan_index_observation(index, iso_date(anchor), lag, tenor, CalendarId::WeekendsOnly);
}

// The order is fixing, start, end, which the expected date lists below rely on.
std::vector<Date> dates_of(const Result<IndexObservation>& result) {
    const IndexObservation observed = must(result);
    return {observed.fixing_date, observed.start, observed.end};
}

TEST(IndexObservation, FixesBeforeTheAnchorAndRunsBetweenBusinessDays) {
    EXPECT_EQ(dates_of(observation("2025-03-10", 2)), iso_dates("2025-03-06 03-10 06-10"));
    // A Saturday anchor with no lag keeps its own date as the fixing, but the term starts on
    // Monday the 17th. The end counts from that adjusted start, hence 06-17 and not 06-16.
    EXPECT_EQ(dates_of(observation("2025-03-15", 0)), iso_dates("2025-03-15 03-17 06-17"));
    // Rolling forward from Saturday 05-31 would leave the month, so the start falls back to Friday
    // 05-30. The end does the same from Sunday 11-30 to 11-28.
    EXPECT_EQ(dates_of(observation("2025-05-31", 0, months(6))), iso_dates("2025-05-31 05-30 11-28"));
    // With no tenor given, SOFR runs for one day, here from Friday over the weekend to Monday.
    EXPECT_EQ(dates_of(observation("2025-03-14", 0, {}, MarketIndex::SOFR)), iso_dates("2025-03-14 03-14 03-17"));
}

TEST(IndexObservation, RefusesUnusableTerms) {
    EXPECT_EQ(error_of(observation("2025-03-10", -1)), "Invalid value error: Loan fixing lag must be nonnegative");
    EXPECT_EQ(error_of(observation("2025-03-10", 0, months(0))),
              "Invalid value error: Loan index tenor must be positive");
    EXPECT_EQ(error_of(observation("2025-03-10", 0, {}, MarketIndex::VIX)),
              "Invalid value error: Index is not rate index");
    EXPECT_EQ(error_of(observation("2025-03-10", std::numeric_limits<std::int32_t>::max())),
              "Invalid value error: Date advancement is outside the supported date range");
    // These frequencies have no fixed length that could serve as an index period.
    for (const Frequency frequency : {Frequency::Once, Frequency::NoFrequency, Frequency::OtherFrequency})
        EXPECT_EQ(error_of(loan_index_period(frequency)), "Invalid value error: Unsupported loan frequency");
}

TEST(IndexObservation, APastFixingIsNeverProjectedWhileFixingsAreAnchored) {
    SampleMarket market;
    // The term starts on 2025-03-11, after the evaluation date, but its fixing on 03-07 lies
    // before it, so a projection is not accepted.
    const IndexObservation past = must(observation("2025-03-11", 2));
    EXPECT_EQ(error_of(observe_index_rate(past, market)), "Not found error: Missing EURIBOR3m fixing for 2025-03-07");
    EXPECT_EQ(error_of(observe_loan_index_rate(past, market)), "Not found error: no EURIBOR3m fixing on 2025-03-07");
    market.fixing_store.insert(MarketIndex::EURIBOR3m, past.fixing_date, 0.025);
    EXPECT_EQ(value_of(must(observe_index_rate(past, market))), 0.025);
    EXPECT_EQ(must(observe_loan_index_rate(past, market)), 0.025);
}

TEST(IndexObservation, ATermThatHasBegunIsProjectedFromTheEvaluationDate) {
    SampleMarket market;
    // Simple Actual/360 rate over the 92 days from the evaluation date, 2025-03-10, to 2025-06-10.
    const double spot_rate = (1.0 / market.discount_factor(iso_date("2025-06-10")) - 1.0) * 360 / 92;
    EXPECT_NEAR(must(observe_loan_index_rate(must(observation("2025-03-10", 0)), market)), spot_rate, 1e-15);
    // Once unanchored, even a term that ended on 2025-01-15 needs no stored fixing and gives the
    // same rate from the evaluation date.
    market.anchored = false;
    EXPECT_NEAR(must(observe_loan_index_rate(must(observation("2024-10-15", 0)), market)), spot_rate, 1e-15);
    EXPECT_EQ(error_of(observe_index_rate({MarketIndex::SOFR, market.today, market.today, market.today}, market)),
              "Invalid value error: Index observation end must follow start");
}

}  // namespace
}  // namespace dravik
