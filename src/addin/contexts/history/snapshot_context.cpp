/*
 * Builds a market from a snapshot, or hands back one that is still in use. The cache lives in the
 * registry and is keyed by the addresses of the snapshot and the fixings together with the
 * settings. It holds weak pointers only, so a market lasts as long as some caller keeps it. Lookup
 * comes first, and a new market is noted only once it has been built and validated.
 */
#include "addin/contexts/history/snapshot_context.hpp"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <tuple>
#include <utility>

namespace dravik::addin {
namespace {

/// Keeps no market alive, and no snapshot.
class SnapshotMarkets {
public:
    /// Null when there is none.
    PricingContext find(const SharedSnapshot& snapshot, const ReplaySettings& settings) const {
        const auto found = markets_.find(key_of(snapshot, settings));
        // If the watched snapshot has died, the address now belongs to a different one, and the
        // entry's market would be wrong for it even if still alive.
        if (found == markets_.end() || found->second.snapshot.expired()) return nullptr;
        return found->second.market.lock();
    }

    void note(const SharedSnapshot& snapshot, const ReplaySettings& settings, const PricingContext& market) {
        // Dead entries are swept once in 1024 insertions, which spreads the cost of walking the
        // map.
        if (++insertions_ % insertions_between_prunings == 0)
            std::erase_if(markets_, [](const auto& entry) { return entry.second.market.expired(); });
        // Must overwrite: `find` leaves a dead entry in place, and a plain insert would keep it
        // and make later lookups miss.
        markets_.insert_or_assign(key_of(snapshot, settings), Entry{snapshot, market});
    }

private:
    static constexpr std::size_t insertions_between_prunings = 1024;

    // An address names its object only while that lives. A market keeps its fixings alive, but has a copy of its
    // snapshot: hence the entry's watch on the original.
    using Key = std::tuple<std::uintptr_t, std::uintptr_t, QuoteLevel, bool>;

    struct Entry {
        std::weak_ptr<const MarketSnapshot> snapshot;
        std::weak_ptr<const MarketData> market;
    };

    // Null fixings give address 0, a key of their own.
    static Key key_of(const SharedSnapshot& snapshot, const ReplaySettings& settings) {
        return {reinterpret_cast<std::uintptr_t>(snapshot.get()),
                reinterpret_cast<std::uintptr_t>(settings.fixings.get()), settings.level, settings.anchor_fixings};
    }

    std::map<Key, Entry> markets_;
    std::size_t insertions_ = 0;
};

}  // namespace

Result<PricingContext> cached_snapshot_context(WorkbookRegistry& registry, const SharedSnapshot& snapshot,
                                               const ReplaySettings& settings) {
    SnapshotMarkets& cache = registry.cache<SnapshotMarkets>();
    if (PricingContext shared = cache.find(snapshot, settings)) return shared;

    DRAVIK_TRY(MarketData market,
               MarketData::from_snapshot(*snapshot, settings.fixings, settings.level, settings.anchor_fixings));
    // An error here or above returns before the market is noted, so a failed build is tried afresh
    // next time.
    DRAVIK_CHECK(validate_market_configurations(market.inputs()));
    PricingContext context = std::make_shared<const MarketData>(std::move(market));
    cache.note(snapshot, settings, context);
    return context;
}

}  // namespace dravik::addin
