#pragma once

#include <optional>
#include <string_view>

#include "addin/xl/worksheet_error.hpp"
#include "dravik/market/snapshot_selector.hpp"

namespace dravik::addin {

/// As a user types them. Absent or blank, they are Previous and Mid.
struct SelectionOptions {
    std::optional<std::string_view> rule;
    std::optional<std::string_view> level;
};

/// RFC 3339 with an offset, between any white space.
Result<Timestamp> parse_observation_timestamp(std::string_view text);

/// A bad option is reported before a bad timestamp.
WorksheetResult<SnapshotSelector> parse_selection_options(std::string_view timestamp, const SelectionOptions& options);

}  // namespace dravik::addin
