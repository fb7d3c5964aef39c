#pragma once

#include <cstdint>

#include "dravik/core/enum_names.hpp"
#include "dravik/quotes/quote_levels.hpp"
#include "dravik/time/timestamp.hpp"

namespace dravik {

/// `Previous` is the latest snapshot not after the instant; `Closest` may pick one after it.
enum class SnapshotRule : std::uint8_t { Exact, Closest, Previous };

constexpr auto names_of(SnapshotRule) {
    return names("Exact", "Closest", "Previous");
}

/// Which snapshot of a store is wanted, and the side at which its quotes are read.
struct SnapshotSelector {
    Timestamp timestamp;
    SnapshotRule rule = SnapshotRule::Exact;
    QuoteLevel level = QuoteLevel::Mid;
};

}  // namespace dravik
