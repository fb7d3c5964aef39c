/*
 * Reads the rule, the quote level and the timestamp from text and joins them into one selector.
 * The names are matched without regard to case.
 */
#include "addin/contexts/history/selection_options.hpp"

#include "addin/xl/text_inputs.hpp"
#include "dravik/core/text.hpp"

namespace dravik::addin {

Result<Timestamp> parse_observation_timestamp(std::string_view text) {
    return Timestamp::parse(trim(text));
}

WorksheetResult<SnapshotSelector> parse_selection_options(std::string_view timestamp, const SelectionOptions& options) {
    // The default stands in only for a missing text. A rule that is given but unknown is refused,
    // and does not fall back to Previous.
    const auto rule = enum_named_ignoring_case<SnapshotRule>(trim(text_or(options.rule, "Previous")));
    if (!rule) return refuse("Invalid snapshot rule; use Exact, Previous, or Closest");
    const auto level = enum_named_ignoring_case<QuoteLevel>(trim(text_or(options.level, "Mid")));
    if (!level) return refuse("Invalid quote level; use Mid, Bid, or Ask");
    DRAVIK_TRY(const Timestamp instant, parse_observation_timestamp(timestamp));
    return SnapshotSelector{instant, *rule, *level};
}

}  // namespace dravik::addin
