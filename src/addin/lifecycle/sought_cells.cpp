#include "addin/lifecycle/sought_cells.hpp"

#include <algorithm>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "addin/lifecycle/excel_objects.hpp"
#include "addin/lifecycle/place_blocks.hpp"
#include "addin/lifecycle/recalculation.hpp"
#include "addin/registry/formula_text.hpp"

namespace dravik::addin {
namespace {

/// At most this many cells gone from their places are each looked for by their handles on another sheet, and more
/// in what the sheet shows.
constexpr std::size_t most_cells_sought_by_handle = 16;

/// A cell sought elsewhere that is still tracked with the formula that it went with, and has not called at its place
/// since, as it does where a macro writes it there again.
bool is_still_sought(const WorkbookRegistry& registry, const MovingCell& cell) {
    return registry.cells().tracks(cell.cell) && registry.cells().last_read_formula(cell.cell) == cell.formula &&
           !registry.cells().has_called_since(cell.cell, cell.calls_when_sought);
}

}  // namespace

void seek_elsewhere(std::vector<MovingCell> sought, const std::map<SheetId, Unsettling>& sheets,
                    const std::set<SheetId>& elsewhere, Following& following) {
    if (sought.empty()) return;
    std::ranges::move(sought, std::back_inserter(following.sought));
    for (const auto& [sheet, why] : sheets)
        if (why != Unsettling::Differs) following.lines_changed.insert(sheet);
    following.to_search.assign(elsewhere.rbegin(), elsewhere.rend());
}

PlatformResult<std::size_t> SoughtCells::search_sheet(WorkbookId workbook,
                                                      const std::map<SheetId, AutomationObject>& worksheets,
                                                      SheetId sheet, Following& following, bool r1c1) {
    const auto worksheet = worksheets.find(sheet);
    WorkbookRegistry* registry = workbooks_.registries().find(workbook);
    if (worksheet == worksheets.end() || !registry) return 0;
    std::vector<Candidate> candidates;
    std::size_t cells_read = 0;
    // A few cells are each looked for where Excel finds its handle; many, in what the sheet shows, read whole.
    if (following.sought.size() <= most_cells_sought_by_handle) {
        DRAVIK_TRY(candidates, places_showing(workbook, worksheet->second, sheet, following.sought, r1c1));
        cells_read = candidates.size();
    } else {
        const auto searched = worksheets_of_sheets(worksheets, std::set{sheet});
        DRAVIK_TRY(auto found,
                   places_to_go(
                       searched, [&](const CellId& place) { return registry->cells().tracks(place); },
                       [&](const AutomationObject& range) { return read_formulas(range, r1c1, formula_properties_); }));
        candidates = std::move(found.first);
        cells_read = found.second;
    }
    // Each cell is looked up anew, since an event inside any automation call may have moved or forgotten it.
    registry = workbooks_.registries().find(workbook);
    if (!registry) return cells_read;
    std::erase_if(following.sought, [&](const MovingCell& cell) { return !is_still_sought(*registry, cell); });
    // Each sought cell shows a handle, and such a cell moves only to where Excel shows it.
    const std::vector<CellMove> moves = find_moves(following.sought, candidates);
    if (moves.empty()) return cells_read;
    std::erase_if(following.sought, [&](const MovingCell& cell) {
        return std::ranges::any_of(moves, [&](const CellMove& move) { return move.from == cell.cell; });
    });
    registry->move_cells(moves);
    std::set<SheetId> recalculated;
    for (const CellMove& move : moves)
        recalculated.insert({move.from.sheet, move.to.sheet});
    DRAVIK_CHECK(recalculate(worksheets, recalculated, {}));
    return cells_read;
}

PlatformResult<std::vector<Candidate>> SoughtCells::places_showing(WorkbookId workbook,
                                                                   const AutomationObject& worksheet, SheetId sheet,
                                                                   std::span<const MovingCell> sought, bool r1c1) {
    std::vector<Candidate> candidates;
    DRAVIK_TRY(const AutomationObject used, worksheet.get_object("UsedRange"));
    for (const MovingCell& cell : sought) {
        if (!cell.handle) continue;
        DRAVIK_TRY(const std::optional<AutomationObject> found, find_value(used, *cell.handle));
        if (!found) continue;
        DRAVIK_TRY(const auto at, row_and_column_of(*found));
        // A handle shown at two places, as after a copy of its cell, tells neither apart.
        DRAVIK_TRY(const std::optional<AutomationObject> again, find_value(used, *cell.handle, found));
        if (!again) continue;
        DRAVIK_TRY(const auto also_at, row_and_column_of(*again));
        const CellId place{sheet, at.first, at.second};
        const WorkbookRegistry* registry = workbooks_.registries().find(workbook);
        if (also_at != at || !registry || registry->cells().tracks(place)) continue;
        DRAVIK_TRY(const automation::Value formula, read_formulas(*found, r1c1, formula_properties_));
        const auto* text = std::get_if<std::string>(&formula);
        if (!text || !is_formula(*text) || !may_call_ours(*text)) continue;
        candidates.push_back({place, *text, formula_shape(*text), cell.handle});
    }
    return candidates;
}

PlatformResult<> SoughtCells::forget_sought(WorkbookId workbook, const std::map<SheetId, AutomationObject>& worksheets,
                                            Following& following) {
    const std::vector<MovingCell> sought = std::exchange(following.sought, {});
    const std::set<SheetId> lines_changed = std::exchange(following.lines_changed, {});
    WorkbookRegistry* registry = workbooks_.registries().find(workbook);
    if (!registry) return {};
    std::set<SheetId> recalculated;
    for (const MovingCell& cell : sought) {
        if (!is_still_sought(*registry, cell)) continue;
        registry->forget_cell(cell.cell);
        if (lines_changed.contains(cell.cell.sheet)) recalculated.insert(cell.cell.sheet);
    }
    return recalculate(worksheets, recalculated, {});
}

}  // namespace dravik::addin
