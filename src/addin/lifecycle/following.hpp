#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "addin/lifecycle/cell_moves.hpp"
#include "addin/registry/cell_area.hpp"
#include "addin/xl/cell_id.hpp"

// What a pass leaves of a workbook's unheard changes to the passes after: the sheets to follow, the cells to seek, and
// the moves that rows made still to make. It is a room of its own because the pass, the rows' moves and the search for
// the cells gone each keep their part of it, and are each handed the whole.
namespace dravik::addin {

/// Why a pass follows a sheet whole.
enum class Unsettling : std::uint8_t {
    /// A tracked cell's place differs from what the cell was.
    Differs,
    /// The pass has not seen the sheet before, which may hold formulas of ours that no tracked cell holds.
    Unseen,
    /// Its cells called in a calculation that Excel told nothing of, as while a macro has turned events off: rows
    /// or columns may have moved them there and away again.
    CalledUnheard,
    /// Its used range grew or shrank, with no event that told of it. Lines that came and went unseen leave the
    /// cells beside them where others were calculated, so that a sheet from which a cell has gone is calculated
    /// again, as an unseen one is.
    LinesChanged,
    /// A cell that shows an error is not the one that its place held: lines may have come and gone there and been
    /// written again as they stood.
    LabelLost,
};

/// The moves that rows coming and going made on a sheet, found at one pass and made a share at each pass after.
struct Shifting {
    SheetId sheet;
    /// Those still to make, once taken in an order in which each goes to a place that is free.
    std::vector<CellMove> moves;
    /// The cells whose rows were deleted, until the moves are taken.
    std::vector<CellId> gone;
    /// The gone cells have been forgotten or sought, and the first share of the moves made.
    bool taken = false;
    /// What the moves made so far leave Excel to calculate, once all are made: until then, the cells still to move
    /// would call from places that the registry takes for other cells'.
    std::set<SheetId> sheets_to_recalculate;
    std::vector<CellId> cells_to_recalculate;
    /// A cell may have called since the rows came and went, from a place where the registry took it for the cell
    /// that stood there: only calls made afresh then tell what each cell holds.
    bool called_before_found = true;
    /// The registry's, as the last share was made. A call since may have been taken for another cell's, and a cell
    /// that came, moved or went may stand where one is still to go: what the pass found no longer holds.
    std::uint64_t calls_begun = 0;
    std::uint64_t places_revision = 0;
};

/// What a workbook keeps between passes of the rows that came and went on its sheets.
struct PendingShifts {
    /// The moves found and not yet all made, of one sheet at a time.
    std::optional<Shifting> shifting;
    /// The sheets whose rows came and went in more places than reads of single places tell in a pass.
    std::set<SheetId> in_many_places;
    /// The sheets to be followed whole, whatever their definitions' handles tell.
    std::set<SheetId> followed_whole;
    /// The sheet whose moves were all made at this pass. The handles read tell where the definitions at the ends of
    /// each span went, and rows inserted and deleted between them can cancel out: the check at rest goes on from the
    /// sheet's first cell, so that the passes after confirm the rest before any other sheet's.
    std::optional<SheetId> to_confirm;
};

/// What is left to follow of a workbook, a few sheets a pass: the sheets found unsettled, and why; the cells gone from
/// followed sheets, which are sought on the others before they are forgotten, the sheets still to search, and those of
/// the followed sheets whose lines may have come and gone; and the moves still to make.
struct Following {
    std::map<SheetId, Unsettling> sheets;
    std::vector<MovingCell> sought;
    std::vector<SheetId> to_search;
    std::set<SheetId> lines_changed;
    PendingShifts shifts;
    /// The used ranges of the sheets whose lines came and went, as they were before.
    std::map<SheetId, CellArea> used_before;
    /// The sheets whose lines came and went since the last pass, as their used ranges tell, where no call had begun
    /// and no cell had come, moved or gone since then, nor has since, while they are followed: each tracked cell of
    /// them is still the one that Excel held at its place at the last pass. Elsewhere a cell that Excel moved may have
    /// called from its new place, or been edited there, and been taken for the cell that the registry took that place
    /// for.
    std::set<SheetId> found_uncalled;

    bool is_settled() const { return sheets.empty() && sought.empty() && !shifts.shifting; }
};

}  // namespace dravik::addin
