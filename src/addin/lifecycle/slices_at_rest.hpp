#pragma once

#include <cstddef>
#include <vector>

#include "addin/lifecycle/cell_digest.hpp"
#include "addin/lifecycle/digests_at_rest.hpp"
#include "addin/registry/workbook_registry.hpp"
#include "addin/workbooks/workbook_table.hpp"
#include "addin/xl/cell_id.hpp"

// Which of a workbook's tracked cells a pass at rest checks: a slice of them in order, from where the last pass
// stopped.
namespace dravik::addin {

/// A pass that finds the tracked cells as they were checks at most this many of them, and formulas of at most
/// `most_characters_checked_at_rest`, so that it costs Excel about the same whatever the workbook holds; the next pass
/// goes on from there. A workbook within both is checked whole. A cell whose handle is checked too counts twice.
inline constexpr std::size_t most_cells_checked_at_rest = 10'000;
inline constexpr std::size_t most_characters_checked_at_rest = 300'000;

/// The tracked cells that a pass at rest checks, taken in order from a cell on. Each pass goes on where the last
/// stopped, and round to the start: a workbook within the budget is checked whole.
struct Slice {
    std::vector<CellDigest> digests;
    std::size_t cells = 0;
    std::size_t characters = 0;
    /// Where the next pass goes on; the workbook's first cell when it starts again.
    CellId next;

    bool is_full() const {
        return cells >= most_cells_checked_at_rest || characters >= most_characters_checked_at_rest;
    }
    void take(const KeptDigest& cell);
    /// Whether the rest is taken from the workbook's first cell, so that each pass checks as many.
    bool goes_round(const CellId& first) const { return first != CellId() && next == CellId() && !is_full(); }
    /// The cells taken after the first `from_on` came from the workbook's first cell: put first, they leave the whole
    /// in order.
    void put_first_those_after(std::size_t from_on);
};

/// The slice from `first` of what the slices gathered of the workbook's cells, whole.
Slice slice_of_kept(const WorkbookRegistry& registry, DigestsAtRest& kept, const CellId& first);

/// The slice from `first` of the registry's cells of the recorded sheets, whose digests are gathered for the passes
/// after.
Slice slice_of_registry(const WorkbookEntry& entry, const WorkbookRegistry& registry, DigestsAtRest& kept,
                        const CellId& first);

/// The slice from `first` of at most `most` of the registry's cells of the recorded sheets but `left_out`, whose cells
/// it passes over, going round to the start; what the slices at rest gather is left as it is.
Slice slice_beside(const WorkbookEntry& entry, const WorkbookRegistry& registry, const CellId& first, SheetId left_out,
                   std::size_t most);

}  // namespace dravik::addin
