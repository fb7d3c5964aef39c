/*
 * Checks how a store picks a market snapshot by time, and when the pricing context replayed from a
 * snapshot is shared. The store tests insert snapshots and select or reload them. The context
 * tests replay snapshots through the cache of one workbook and compare the contexts by pointer.
 */
#include "addin/contexts/history/snapshot_store.hpp"

#include <gtest/gtest.h>

#include "addin/contexts/history/snapshot_context.hpp"
#include "addin/registry/object_registry.hpp"
#include "tests/dravik/market/sample_markets.hpp"
#include "tests/support/results.hpp"

namespace dravik::addin {
namespace {

// Makes a new object on each call, even for an equal instant.
SharedSnapshot snapshot_at(std::string_view instant, MarketInputs market = empty_market()) {
    return std::make_shared<const MarketSnapshot>(
        MarketData(std::move(market)).snapshot_inputs(must(Timestamp::parse(instant))));
}

TEST(SnapshotStore, MeasuresClosenessExactlyOverAnySpan) {
    struct Case {
        const char *earlier, *wanted, *later;
        bool takes_later;
    };
    // A tie goes to the earlier snapshot. From 00:00:00.1, the instants 23:59:58.9 and 00:00:01.3
    // are both 1.2 s away, and one nanosecond less makes the later one win. The 400-year spans
    // exceed a signed 64-bit count of nanoseconds.
    for (const auto& [earlier, wanted, later, takes_later] : {
             Case{"2025-03-10T10:00:00Z", "2025-03-10T10:00:00.000000001Z", "2025-03-10T10:00:00.000000002Z", false},
             Case{"2025-03-10T23:59:58.9Z", "2025-03-11T00:00:00.1Z", "2025-03-11T00:00:01.3Z", false},
             Case{"2025-03-10T23:59:58.9Z", "2025-03-11T00:00:00.1Z", "2025-03-11T00:00:01.299999999Z", true},
             Case{"2016-12-31T23:59:60.5Z", "2017-01-01T00:00:01Z", "2017-01-01T00:00:03Z", false},
             Case{"1600-01-01T00:00:00Z", "2000-01-01T00:00:00Z", "2400-01-01T00:00:00Z", false},
             Case{"1600-01-01T00:00:00Z", "2000-01-01T00:00:00.000000001Z", "2400-01-01T00:00:00Z", true},
             Case{"1600-01-01T00:00:00Z", "2000-01-01T00:00:00Z", "2001-01-01T00:00:00Z", true},
         }) {
        MarketSnapshotStore store;
        // The later snapshot goes in first, so insertion order cannot explain the choice.
        must(store.insert(snapshot_at(later)));
        must(store.insert(snapshot_at(earlier)));
        EXPECT_EQ(must(store.select(must(Timestamp::parse(wanted)), SnapshotRule::Closest))->timestamp,
                  must(Timestamp::parse(takes_later ? later : earlier)))
            << wanted << " before " << later;
    }
    for (const SnapshotRule rule : enum_values<SnapshotRule>)
        EXPECT_FALSE(MarketSnapshotStore().select({sample_market_date}, rule));
}

TEST(SnapshotStore, RefusesAnInstantThatItsJsonRepeats) {
    MarketSnapshotStore store;
    must(store.insert(snapshot_at("2025-03-10T12:00:00+02:00")));
    const std::string one = store.to_json();
    // Drops the closing bracket of one copy and the opening bracket of the other, turning [a] into
    // [a,a]. This relies on the JSON having no space around its brackets.
    const std::string twice = one.substr(0, one.size() - 1) + ',' + one.substr(1);
    EXPECT_EQ(error_of(MarketSnapshotStore::from_json(twice)),
              "Invalid value error: Market snapshot already exists at 2025-03-10T10:00:00+00:00");
}

class SnapshotContext : public testing::Test {
protected:
    // Uses workbook 1 each time, so the calls of one test meet the same cache.
    Result<PricingContext> replay(const SharedSnapshot& snapshot, const ReplaySettings& settings = {}) {
        return cached_snapshot_context(registries.workbook(1), snapshot, settings);
    }

    // Declared before the registries, which are constructed with it and destroyed before it.
    RegistryObserver observer;
    ObjectRegistry registries{observer};
};

TEST_F(SnapshotContext, IsSharedOnlyWhileItIsHeldAndOnlyUnderEqualSettings) {
    const SharedSnapshot snapshot = snapshot_at("2025-03-10T21:00:00Z");
    PricingContext held = must(replay(snapshot));
    EXPECT_NE(must(replay(snapshot, {.level = QuoteLevel::Bid})), held);
    EXPECT_NE(must(replay(snapshot, {.fixings = std::make_shared<const FixingStore>()})), held);
    EXPECT_NE(must(replay(snapshot, {.anchor_fixings = false})), held);

    // Enough others for the cache to be pruned twice.
    for (int other = 0; other < 2'100; ++other)
        must(replay(snapshot_at("2025-03-11T21:00:00Z")));
    // The contexts made in the loop were dropped at once; pruning may discard those but not the
    // one still held.
    EXPECT_EQ(must(replay(snapshot)), held);

    // A weak pointer does not keep the context alive, so it expires only if the cache holds no
    // owning pointer either.
    const std::weak_ptr<const MarketData> watched = held;
    held.reset();
    EXPECT_TRUE(watched.expired());
}

TEST_F(SnapshotContext, IsNotTakenForThatOfALaterSnapshotAtTheSameAddress) {
    MarketSnapshot place = *snapshot_at("2025-03-10T21:00:00Z");
    // The empty deleter lets separate shared pointers refer to the same local object without
    // freeing it.
    const auto lend = [&] { return SharedSnapshot(&place, [](const MarketSnapshot*) {}); };
    const PricingContext first = must(replay(lend()));
    // Changed while the first context is still held, so a cache that went by address alone would
    // return that context with its old currency.
    place.base_currency = Currency::EUR;
    EXPECT_EQ(must(replay(lend()))->inputs().base_currency, Currency::EUR);
}

TEST_F(SnapshotContext, RefusesConflictingConfigurations) {
    MarketInputs market = usd_market();
    // Repeats the first configuration, which requires the sample market to have at least one.
    market.curve_configurations.push_back(market.curve_configurations.front());
    EXPECT_EQ(error_of(replay(snapshot_at("2025-03-10T21:00:00Z", market))),
              error_of(validate_market_configurations(market)));
}

}  // namespace
}  // namespace dravik::addin
