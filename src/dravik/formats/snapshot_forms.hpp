#pragma once

#include "dravik/core/description.hpp"
#include "dravik/core/json/reader.hpp"
#include "dravik/core/json/writer.hpp"
#include "dravik/formats/time_forms.hpp"
#include "dravik/market/market_snapshot.hpp"
#include "dravik/market/snapshot_selector.hpp"

namespace dravik {

// Declared, and not described here, so that the form of every record in a snapshot is compiled only once.
void write_json(json::Writer& writer, const MarketSnapshot& snapshot);
json::Read<> read_json(json::Reader& reader, MarketSnapshot& snapshot);

constexpr auto describe(Type<SnapshotSelector>) {
    return strict_record("SnapshotSelector", field("timestamp", &SnapshotSelector::timestamp),
                         field("rule", &SnapshotSelector::rule), field("level", &SnapshotSelector::level));
}

}  // namespace dravik
