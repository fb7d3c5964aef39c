/*
 * Turns colon-separated text into job keys and cell topics, with none for text that has the wrong
 * shape or a number out of range, and writes topics back in the form that `CellTopic::parse`
 * reads.
 */
#include "addin/engine/jobs/job_key.hpp"

#include <limits>
#include <span>
#include <vector>

#include "dravik/core/text.hpp"

namespace dravik::addin {
namespace {

constexpr std::uint64_t last_row_or_column = std::numeric_limits<std::int32_t>::max();

/// Up to the first field that is not one.
std::vector<std::uint64_t> leading_numbers(std::span<const std::string_view> fields) {
    std::vector<std::uint64_t> numbers;
    for (const std::string_view field : fields) {
        // A minus sign ends the run before the unsigned parse sees it.
        const auto number = field.starts_with('-') ? std::nullopt : parse_integer<std::uint64_t>(field);
        if (!number) break;
        numbers.push_back(*number);
    }
    return numbers;
}

}  // namespace

JobKey JobKey::of_cell(const CallSite& site, std::string_view native) {
    return {Origin::Cell, site.cell.sheet, site.cell.column, site.cell.row, site.workbook, site.ordinal, native};
}

std::optional<JobKey> JobKey::parse(std::string_view text) {
    const auto fields = split(text, ':');
    const auto last = leading_numbers(std::span(fields).last(1));
    if (last.empty()) return std::nullopt;
    if (fields.size() == 2 && fields[0] == "ribbon") return of_companion(last[0]);

    const auto place = leading_numbers(fields);
    // Exactly four leading numbers are wanted, so a native that is itself a number is refused.
    // `1:2:30:4:F:0` gives workbook 1, sheet 2, row 30, column 4, native F and ordinal 0.
    if (fields.size() != 6 || place.size() != 4 || place[2] > last_row_or_column || place[3] > last_row_or_column)
        return std::nullopt;
    const CellId cell{place[1], static_cast<std::int32_t>(place[2]), static_cast<std::int32_t>(place[3])};
    return of_cell({place[0], cell, last[0]}, fields[4]);
}

std::optional<CellTopic> CellTopic::parse(std::string_view text) {
    if (!text.starts_with("cells:")) return std::nullopt;
    const auto fields = split(text, ':');
    const auto numbers = leading_numbers(std::span(fields).subspan(1));
    // The block is bounded by 2147483647 / 64 = 33554431, so that `row_block * rows`, the block's
    // first row, still fits in 32 bits.
    if (numbers.size() != 4 || numbers[2] > last_row_or_column || numbers[3] > last_row_or_column / rows)
        return std::nullopt;
    return CellTopic{numbers[0], numbers[1], static_cast<std::int32_t>(numbers[2]),
                     static_cast<std::int32_t>(numbers[3])};
}

std::string to_string(const CellTopic& topic) {
    return formatted("cells:{}:{}:{}:{}", topic.workbook, topic.sheet, topic.column, topic.row_block);
}

}  // namespace dravik::addin
