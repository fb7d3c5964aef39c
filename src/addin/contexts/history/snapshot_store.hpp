#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <ranges>
#include <string>
#include <string_view>
#include <vector>

#include "addin/registry/stored_object.hpp"
#include "dravik/market/market_snapshot.hpp"
#include "dravik/market/snapshot_selector.hpp"

namespace dravik::addin {

/// Never null.
using SharedSnapshot = std::shared_ptr<const MarketSnapshot>;

/// An archive of markets, with at most one for each instant.
class MarketSnapshotStore {
public:
    /// From a JSON array of snapshots in any order.
    static WorksheetResult<MarketSnapshotStore> from_json(std::string_view text);

    /// Fails when its instant is taken.
    Result<> insert(SharedSnapshot snapshot);

    /// Of two snapshots that are equally close, the earlier.
    Result<SharedSnapshot> select(Timestamp instant, SnapshotRule rule) const;

    std::size_t size() const { return snapshots_.size(); }

    /// The earliest first.
    std::vector<Timestamp> timestamps() const;

    /// A range of `SharedSnapshot`, the earliest first.
    auto snapshots() const { return std::views::values(snapshots_); }

    std::string to_json() const;

private:
    std::map<Timestamp, SharedSnapshot> snapshots_;
};

template <>
struct ObjectKind<MarketSnapshot> {
    static constexpr std::string_view name = "MarketSnapshot";
};

template <>
struct ObjectKind<MarketSnapshotStore> {
    static constexpr std::string_view name = "MarketSnapshotStore";
};

template <>
struct ObjectKind<SnapshotSelector> {
    static constexpr std::string_view name = "SnapshotSelector";
};

}  // namespace dravik::addin
