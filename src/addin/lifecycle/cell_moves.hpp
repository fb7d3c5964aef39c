#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <unordered_set>
#include <vector>

#include "addin/registry/object_registry.hpp"
#include "addin/registry/workbook_registry.hpp"
#include "addin/xl/cell_id.hpp"

// Where tracked cells went when Excel told nothing of their moving, found from what their places show.
namespace dravik::addin {

/// Why a tracked cell may no longer be at its place.
enum class Unsettled : std::uint8_t {
    /// The place shows its formula only as Excel rewrites references, which another cell of the same shape moved there
    /// would show too.
    Rewritten,
    /// The place shows its formula, but not the handle that the cell answered: another cell of the same formula has
    /// come there, as a neighbour does where lines of a filled block go.
    Displaced,
    /// The place shows no formula, or one of another shape: the cell was emptied, edited or moved away.
    Gone,
};

/// A tracked cell whose place may now hold another cell.
struct MovingCell {
    CellId cell;
    /// As its last call read it; none when that is not known, and then the cell cannot be found elsewhere.
    std::optional<std::string> formula;
    std::string shape;
    /// The handle that it answered, which Excel shows in it and in no other cell but one that asked the engine for the
    /// same with the same inputs.
    std::optional<std::string> handle;
    Unsettled how;
    /// What its place shows, where a displaced cell's was read: none for what is no text.
    std::optional<std::string> place_shows;
    /// The registry's count of calls begun when the cell was found gone and sought elsewhere: one that has called
    /// since is back.
    std::uint64_t calls_when_sought = 0;
};

/// Whether the cell has left its place, so that what other places show tells where it went.
inline bool has_left(const MovingCell& cell) {
    return cell.how != Unsettled::Rewritten;
}

/// A place where a moving cell may now be: one that shows a formula of ours and holds no tracked cell of its own.
struct Candidate {
    CellId place;
    std::string text;
    std::string shape;
    /// What Excel shows there, where that is one of our handles.
    std::optional<std::string> handle;
};

/// A cell that shows its own handle at a place has gone there, whatever else moved, and one that shows it nowhere has
/// gone: Excel shows it wherever the cell is. A handle that two places show, or that two of the cells answered, tells
/// none of them apart, and such a cell is gone too. The others move together, as rows inserted or a cut and paste move
/// them, so the way that the most of the cells that left their places can have gone is tried first, and so on: a cell
/// found by its handle counts four times, a formula found as it was twice, one of the same shape once, and a tie goes
/// to the shorter way. Ways within a sheet come before those to another, where a copy of the sheet may hold the same
/// formulas at the same places. Each cell moves to a place of its formula's shape where no other has gone; a cell that
/// has not left may move too, by a way that others have found.
std::vector<CellMove> find_moves(std::span<const MovingCell> cells, std::span<const Candidate> candidates);

/// The moves in an order in which each goes to a place that is free once those before it are made, so that the first
/// of them can be made at one pass and the rest at the passes after, every cell meanwhile at a place of its own. None
/// where some go round, each to the place of the next, which can only be made at once.
std::optional<std::vector<CellMove>> in_moving_order(std::span<const CellMove> moves);

/// What moving cells has left for Excel to calculate again, and the gone cells to be sought elsewhere.
struct Moved {
    std::vector<MovingCell> sought;
    std::set<SheetId> sheets_to_recalculate;
    std::vector<CellId> cells_to_recalculate;
};

/// Moves the cells as found, forgets the gone ones that went nowhere, unless they are to be sought elsewhere, and
/// tells what may now hold another cell than the add-in took it for, for Excel to calculate again. A gone cell of one
/// of the sheets whose lines may have come and gone, `lines_changed`, has its sheet calculated again, and so do those
/// sheets where cells moved from or to them, and elsewhere the places that the cells moved to, but on the `uncalled`,
/// where no cell can have called since they moved: elsewhere a call may have been taken for the cell that the registry
/// took its place for. On those, each cell keeps its jobs, answers and names, and Excel itself calculates what the
/// change touched, such as a reader of a deleted cell.
/// Only the first `made_now` moves are made; the rest are the caller's to make.
Moved move_cells(WorkbookRegistry& registry, std::span<const CellMove> moves, std::size_t made_now,
                 std::span<const MovingCell> cells, std::span<const Candidate> candidates,
                 const std::set<SheetId>& lines_changed, bool search_elsewhere, const std::set<SheetId>& uncalled);

/// The cells that stayed and may each be another that the moves, which left the cells `moved`, brought there: a cell
/// that stayed in a column that cells left by a way, beside which that way stands another of its formula's shape that
/// stayed too. A column inserted takes every cell of a column across, and where a macro has written the column's old
/// formulas again, the place beside shows the other's formula as Excel rewrote it, which may read as this one's. A
/// place never tells two such cells apart: both are given. Rows need no such look: Excel calculates again the cells
/// that it cut and pasted, and the moves of rows that came and went have what they moved calculated as they are made.
std::vector<CellId> cells_that_may_stand_for_others(const WorkbookRegistry& registry, std::span<const CellMove> moves,
                                                    const std::unordered_set<CellId>& moved);

/// Whether the moves, which left the cells `moved`, account for every cell that left its place, all moved alike. A
/// place that shows the formula that its cell had is taken for that cell, but where another cell of the same formula,
/// beside it as in a filled block, has moved there, the one that it was is left with nowhere to go, or goes another
/// way: only a call made afresh then tells which cell is where.
bool moves_tell_every_cell(std::span<const MovingCell> moving, std::span<const CellMove> moves,
                           const std::unordered_set<CellId>& moved);

/// A cell that moved shows its formula at its new place as Excel rewrote it, which the passes at rest compare the place
/// with from then on, and the browser shows: a place that shows no formula of ours holds an edit, which they find.
void accept_moved_formulas(ObjectRegistry& registries, const WorkbookRegistry& registry,
                           std::span<const CellMove> moves, std::span<const Candidate> candidates);

}  // namespace dravik::addin
