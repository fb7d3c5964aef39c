#include "dravik/termstructures/fixing_store.hpp"

#include <gtest/gtest.h>

#include "tests/support/results.hpp"

namespace dravik {
namespace {

TEST(FixingStore, AnswersTheLatestValueOfTheExactDateOnly) {
    const Date date = Date::from_ymd(2024, 1, 2);
    FixingStore store;
    store.insert(MarketIndex::SOFR, date, 0.0531);
    store.insert(MarketIndex::SOFR, date, 0.0532);
    EXPECT_EQ(must(store.fixing(MarketIndex::SOFR, date)), 0.0532);
    EXPECT_EQ(error_of(store.fixing(MarketIndex::SOFR, date.add_days(1))),
              "Not found error: Fixings of index SOFR for date 2024-01-03 not found in fixings data.");
    EXPECT_EQ(error_of(store.fixing(MarketIndex::ESTR, date)),
              "Not found error: Index ESTR not found in fixings data.");
}

}  // namespace
}  // namespace dravik
