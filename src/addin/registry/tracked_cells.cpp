/*
 * Keeps the digests of a tracked cell in step with its texts, and finds the tracked cells that lie
 * in given areas. Digesting starts from the formula shown at the place, and works out its shape
 * only when the formula's digest has changed. A process-wide atomic counter rises with every
 * refresh.
 */
#include "addin/registry/tracked_cells.hpp"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <limits>

#include "addin/registry/formula_text.hpp"

namespace dravik::addin {

const std::optional<std::string>& present_formula(const TrackedCell& cell) {
    return cell.shown_formula ? cell.shown_formula : cell.formula;
}

namespace {

std::atomic<std::uint64_t> digests_kept{0};

}  // namespace

std::size_t RecentShapes::digest_of_shape(std::size_t formula_digest, std::string_view formula) {
    Shape& shape = shapes_[formula_digest % shapes_.size()];
    // Digests 5 and 69 share slot 5 of 64, so the later evicts the earlier. Without `is_taken`, a
    // digest of 0 would match an untouched slot.
    if (!shape.is_taken || shape.formula != formula_digest)
        shape = {formula_digest, text_digest(formula_shape(formula)), true};
    return shape.shape;
}

void keep_place_digests(TrackedCell& cell, RecentShapes& shapes) {
    ++digests_kept;
    const auto digest = [](const std::optional<std::string>& text) {
        return text ? std::optional(text_digest(*text)) : std::nullopt;
    };
    const std::optional<std::string>& present = present_formula(cell);
    PlaceDigests& digests = cell.digests;
    const std::optional<std::size_t> formula = cell.formula_unread ? std::nullopt : digest(present);
    // Most calls leave the formula as it was, and so its shape.
    if (formula != digests.formula || (formula && !digests.shape))
        digests.shape = formula ? std::optional(shapes.digest_of_shape(*formula, *present)) : std::nullopt;
    // Set only after the comparison above, which needs the previous digest.
    digests.formula = formula;
    digests.formula_size = digests.formula ? present->size() : 0;
    digests.handle = digest(cell.shown_handle);
    digests.until_called.reset();
    // The outer optional says whether the place waits for a call; an inner none becomes 0, so that
    // it still counts as waiting.
    if (cell.shown_until_called) digests.until_called = digest(*cell.shown_until_called).value_or(0);
}

std::uint64_t digests_kept_anywhere() {
    return digests_kept;
}

std::vector<CellId> collect_cells_in_areas(const TrackedCells& cells, SheetId sheet, std::span<const CellArea> areas) {
    std::vector<CellId> found;
    for (const CellArea& area : areas) {
        // Sorts before every cell of `end_row`, which is therefore excluded.
        const CellId end{sheet, area.end_row, std::numeric_limits<std::int32_t>::min()};
        auto entry = cells.lower_bound({sheet, area.first_row, area.first_column});
        while (entry != cells.end() && entry->first < end) {
            const CellId& cell = entry->first;
            if (cell.column < area.first_column) {
                entry = cells.lower_bound({sheet, cell.row, area.first_column});
            } else if (cell.column >= area.end_column) {
                // With columns 3 to 5, the end excluded, a cell at row 2, column 7 jumps to row 3,
                // column 3.
                entry = cells.lower_bound({sheet, cell.row + 1, area.first_column});
            } else {
                found.push_back(cell);
                ++entry;
            }
        }
    }
    // Areas may overlap or come in any order, and `unique` drops only neighbouring duplicates.
    std::ranges::sort(found);
    found.erase(std::ranges::unique(found).begin(), found.end());
    return found;
}

}  // namespace dravik::addin
