#include "dravik/termstructures/fixing_store.hpp"

#include <map>
#include <numeric>
#include <vector>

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

// Dense runs, long gaps and a lone early fixing, entered out of order: every date of the span and beyond must be found
// exactly when it was entered.
TEST(FixingStore, FindsEachDateOfAnUnevenSeries) {
    const Date start = Date::from_ymd(2020, 1, 1);
    std::map<Date, double> entered;
    for (const int day : {400, 0, 1, 2, 3, 7, 8, 9, 10, 11, 14, 15, 300, 301, 302, 5, 399, 398, 600, 601, 1000})
        entered[start.add_days(day)] = day / 1e4;
    FixingStore store;
    for (const auto& [date, value] : entered)
        store.insert(MarketIndex::SOFR, date, value);
    for (const int day : {2, 1000, 0})
        store.insert(MarketIndex::SOFR, start.add_days(day), day / 1e4);
    for (int day = -3; day <= 1003; ++day) {
        const Date date = start.add_days(day);
        const auto found = entered.find(date);
        EXPECT_EQ(store.find(MarketIndex::SOFR, date),
                  found == entered.end() ? std::nullopt : std::optional(found->second))
            << "day " << day;
    }
    ASSERT_EQ(store.all_series().size(), 1U);
    EXPECT_EQ(store.all_series().front().second.size(), entered.size());
}

// A reader starts each search where the last one ended: forwards and backwards, by a day or by years, it must find
// exactly what the store does.
TEST(FixingStore, AReaderFindsWhatTheStoreFindsInAnyOrder) {
    const Date start = Date::from_ymd(2020, 1, 1);
    FixingStore store;
    for (const int day : {0, 1, 2, 3, 6, 7, 8, 9, 10, 300, 301, 302, 303, 700})
        store.insert(MarketIndex::SOFR, start.add_days(day), 0.05 + day / 1e5);
    std::vector<int> ascending(710);
    std::iota(ascending.begin(), ascending.end(), -5);
    const std::vector<std::vector<int>> orders{
        ascending,
        {ascending.rbegin(), ascending.rend()},
        {700, 0, 302, 301, 301, 1, 699, 701, 3, 6, 2, -1, 300, 10, 9, 703, 7},
    };
    for (const std::vector<int>& order : orders) {
        FixingStore::Reader reader(store, MarketIndex::SOFR);
        FixingStore::Reader absent(store, MarketIndex::ESTR);
        for (const int day : order) {
            const Date date = start.add_days(day);
            EXPECT_EQ(reader.find(date), store.find(MarketIndex::SOFR, date)) << "day " << day;
            EXPECT_EQ(absent.find(date), std::nullopt);
        }
    }
}

}  // namespace
}  // namespace dravik
