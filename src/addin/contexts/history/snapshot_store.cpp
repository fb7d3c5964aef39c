/*
 * Keeps snapshots in a map ordered by their instants, and that order drives both selection and
 * output. Loading from JSON goes through the same insertion as single additions, so the rule of
 * one snapshot per instant holds either way. Selection looks only at the two neighbours of the
 * requested instant.
 */
#include "addin/contexts/history/snapshot_store.hpp"

#include <cstdint>
#include <iterator>
#include <utility>

#include "dravik/core/json/from_text.hpp"
#include "dravik/core/json/to_text.hpp"
#include "dravik/formats/snapshot_forms.hpp"

namespace dravik::addin {
namespace {

/// Seconds, and nanoseconds within the second: as one count of nanoseconds, three centuries would overflow.
std::pair<std::int64_t, std::int64_t> time_between(Timestamp earlier, Timestamp later) {
    constexpr std::int64_t billion = 1'000'000'000;
    const std::int64_t days = later.date.days_since(earlier.date);
    // Two seconds are borrowed, since the nanoseconds of a leap second go beyond one.
    const std::int64_t seconds = days * 86'400 + later.seconds - earlier.seconds - 2;
    // From 10:00:00.9 to 10:00:01.2 the seconds are 1 - 2 = -1 and the nanoseconds 2,000,000,000 +
    // 200,000,000 - 900,000,000 = 1,300,000,000, which gives {0, 300,000,000}. The sum stays
    // positive, so the remainder is never negative and pairs can be compared in order.
    const std::int64_t nanoseconds = 2 * billion + later.nanoseconds - earlier.nanoseconds;
    return {seconds + nanoseconds / billion, nanoseconds % billion};
}

}  // namespace

WorksheetResult<MarketSnapshotStore> MarketSnapshotStore::from_json(std::string_view text) {
    auto snapshots = json::from_text<std::vector<MarketSnapshot>>(text);
    if (!snapshots) return refuse("{}", snapshots.error());
    MarketSnapshotStore store;
    // A repeated instant fails the whole load, not just the second snapshot.
    for (MarketSnapshot& snapshot : *snapshots)
        DRAVIK_CHECK(store.insert(std::make_shared<const MarketSnapshot>(std::move(snapshot))));
    return store;
}

Result<> MarketSnapshotStore::insert(SharedSnapshot snapshot) {
    const Timestamp instant = snapshot->timestamp;
    // The key is the snapshot's own timestamp, so a lookup by key and the value found agree.
    if (!snapshots_.try_emplace(instant, std::move(snapshot)).second)
        return fail::invalid_value("Market snapshot already exists at {}", instant);
    return {};
}

Result<SharedSnapshot> MarketSnapshotStore::select(Timestamp instant, SnapshotRule rule) const {
    const auto none = snapshots_.end();
    // `next` is the first snapshot strictly later, so `previous` is the last one at or before the
    // instant. Either may be missing.
    const auto next = snapshots_.upper_bound(instant);
    const auto previous = next == snapshots_.begin() ? none : std::prev(next);

    // An exact hit satisfies all the rules, so it is settled before they are told apart.
    if (previous != none && previous->first == instant) return previous->second;
    // The comparison is strict, so a tie falls through to the earlier snapshot. Before the first
    // snapshot, Closest takes `next`.
    if (rule == SnapshotRule::Closest && next != none)
        if (previous == none || time_between(instant, next->first) < time_between(previous->first, instant))
            return next->second;
    // Also serves Closest when the earlier snapshot is as near or nothing later exists.
    if (rule != SnapshotRule::Exact && previous != none) return previous->second;
    return fail::not_found("No market snapshot for {} using {}", instant, rule);
}

std::vector<Timestamp> MarketSnapshotStore::timestamps() const {
    const auto instants = std::views::keys(snapshots_);
    return {instants.begin(), instants.end()};
}

std::string MarketSnapshotStore::to_json() const {
    json::Writer writer;
    writer.begin_array();
    for (const SharedSnapshot& snapshot : snapshots())
        write_json(writer, *snapshot);
    writer.end_array();
    return std::move(writer).text();
}

}  // namespace dravik::addin
