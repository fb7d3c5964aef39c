/*
 * Cuts a workbook's tracked cells into slices that start at a given cell and may go round to the
 * first cells once the last is passed. A slice that fills leaves in `next` the first cell it did
 * not take, from which another can start. The registry is walked to fill a slice and to gather
 * digests on the way; once the gathered digests are whole, slices are cut from them instead. A
 * slice can also be taken beside one sheet, straight from the registry and without gathering.
 */
#include "addin/lifecycle/slices_at_rest.hpp"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

namespace dravik::addin {
namespace {

/// What Excel shows at its place tells the cell apart: its handle.
bool shows_its_answer(const CellDigest& digest) {
    return digest.handle.has_value();
}

}  // namespace

// A cell that shows a handle weighs two, so three cells of which one has a handle make `cells` 4
// while `digests` holds 3.
void Slice::take(const KeptDigest& cell) {
    digests.push_back(cell.digest);
    cells += shows_its_answer(cell.digest) ? 2 : 1;
    characters += cell.characters;
}

// Restores sheet order after going round: with `from_on` 2, the digests f, g, a, b become a, b, f,
// g.
void Slice::put_first_those_after(std::size_t from_on) {
    std::ranges::rotate(digests, digests.begin() + static_cast<std::ptrdiff_t>(from_on));
}

/// The slice from `first` of what the slices gathered of the workbook's cells, whole.
Slice slice_of_kept(const WorkbookRegistry& registry, DigestsAtRest& kept, const CellId& first) {
    // The digests must have been gathered whole before this is called, and in cell order, which
    // the search below needs.
    const std::vector<KeptDigest>& whole = *kept.whole();
    // The shapes are counted a slice's worth a pass, so that the cells whose shape is their own are known once the
    // passes have gone round again.
    kept.count_shapes(most_cells_checked_at_rest);
    Slice slice;
    slice.digests.reserve(std::min(whole.size(), most_cells_checked_at_rest));
    // Where `first` is no longer among the cells, the slice starts at the next one after it.
    const auto start =
        std::ranges::lower_bound(whole, first, {}, [](const KeptDigest& cell) { return cell.digest.cell; });
    const auto take_until_full = [&](auto cell, auto end) {
        for (; cell != end; ++cell) {
            // Fullness is tested before taking, so `next` is set only when a cell is really left
            // over.
            if (slice.is_full()) {
                slice.next = cell->digest.cell;
                return;
            }
            slice.take(*cell);
            CellDigest& taken = slice.digests.back();
            if (taken.shows_an_error) taken.label = registry.cells().label(taken.cell);
            // The check is left out only for a handle whose formula shape no other cell has, and
            // which is neither an error nor shown until called.
            taken.checks_handle =
                !taken.handle || taken.shows_an_error || taken.shown_until_called || !kept.is_only_of_shape(*cell);
        }
    };
    take_until_full(start, whole.end());
    if (slice.goes_round(first)) {
        const std::size_t from_on = slice.digests.size();
        // Ending at `start` keeps a cell from being taken twice.
        take_until_full(whole.begin(), start);
        slice.put_first_those_after(from_on);
    }
    return slice;
}

/// The slice from `first` of the registry's cells of the recorded sheets, whose digests are gathered for the passes
/// after.
Slice slice_of_registry(const WorkbookEntry& entry, const WorkbookRegistry& registry, DigestsAtRest& kept,
                        const CellId& first) {
    Slice slice;
    std::vector<KeptDigest> from_on;
    std::optional<std::vector<KeptDigest>> from_start;
    // `visit` gathers through this pointer, so the same visitor serves both walks.
    std::vector<KeptDigest>* gathering = &from_on;
    // The cells come a sheet at a time.
    std::optional<std::pair<SheetId, bool>> sheet_recorded;
    const auto visit = [&](const CellId& cell, const TrackedCell& tracked) {
        if (slice.is_full()) {
            slice.next = cell;
            return false;
        }
        if (!sheet_recorded || sheet_recorded->first != cell.sheet)
            sheet_recorded.emplace(cell.sheet, entry.sheets.contains(cell.sheet));
        if (!sheet_recorded->second) return true;
        gathering->push_back({digest_of(cell, tracked), tracked.digests.formula_size, tracked.digests.shape});
        slice.take(gathering->back());
        return true;
    };
    registry.cells().visit_from(first, visit);
    // Noted before going round, since the second walk may set `next` too.
    const bool reached_end = slice.next == CellId();
    if (slice.goes_round(first)) {
        const std::size_t from_on_count = slice.digests.size();
        gathering = &from_start.emplace();
        registry.cells().visit_from(CellId(), [&](const CellId& cell, const TrackedCell& tracked) {
            return cell < first && visit(cell, tracked);
        });
        slice.put_first_those_after(from_on_count);
    }
    kept.gather(first, std::move(from_on), reached_end, std::move(from_start), slice.next);
    return slice;
}

Slice slice_beside(const WorkbookEntry& entry, const WorkbookRegistry& registry, const CellId& first, SheetId left_out,
                   std::size_t most) {
    Slice slice;
    const CellId past_left_out{.sheet = left_out + 1};
    bool went_round = false;
    // Starting past the left-out sheet, or jumping there on meeting it, saves walking its cells.
    // With sheet 3 left out and `first` on sheet 5, the walk takes 5 to the end, then 1 and 2,
    // jumps to 4, and stops at `first`.
    for (CellId at = first.sheet == left_out ? past_left_out : first;;) {
        bool reached_left_out = false;
        bool full = false;
        registry.cells().visit_from(at, [&](const CellId& cell, const TrackedCell& tracked) {
            if (went_round && !(cell < first)) return false;
            if (cell.sheet == left_out) {
                reached_left_out = true;
                return false;
            }
            // Tested after the left-out sheet, so `next` never names a cell of it.
            if (slice.digests.size() == most) {
                slice.next = cell;
                full = true;
                return false;
            }
            if (entry.sheets.contains(cell.sheet)) slice.digests.push_back(digest_of(cell, tracked));
            return true;
        });
        if (full) return slice;
        if (reached_left_out) {
            at = past_left_out;
            continue;
        }
        // A walk that began at the very first cell has nothing to go round to.
        if (went_round || first == CellId()) return slice;
        went_round = true;
        at = CellId();
    }
}

}  // namespace dravik::addin
