#include "addin/lifecycle/sheet_change.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "addin/lifecycle/excel_objects.hpp"
#include "addin/lifecycle/formula_reader.hpp"
#include "addin/lifecycle/recalculation.hpp"
#include "addin/registry/formula_text.hpp"
#include "addin/xl/shown_formula.hpp"

namespace dravik::addin {
namespace {

struct GridSize {
    std::int32_t rows;
    std::int32_t columns;
};

constexpr std::array grid_sizes{
    GridSize{1'048'576, 16'384}, GridSize{65'536, 256},  // A workbook in compatibility mode
};

/// What may have become of the cells after a change of whole lines.
enum class Shift : std::uint8_t { Stayed, Inserted, Deleted };

/// Whole rows or whole columns from `first` to before `end`.
struct Band {
    std::int32_t first;
    std::int32_t end;

    std::int32_t count() const { return end - first; }
};

/// Whole rows or whole columns of a grid with `lines` of them, in one area or several, as Excel inserts or deletes
/// them at once: in order and apart. Excel tells of lines deleted where they were, and of lines inserted where they
/// now are.
struct Lines {
    bool are_rows;
    std::vector<Band> bands;
    std::int32_t lines;

    /// The cell lies in one of them.
    bool hold(const CellId& cell) const {
        return std::ranges::any_of(bands,
                                   [&](const Band& band) { return of(cell) >= band.first && of(cell) < band.end; });
    }

    /// All that lies from the first of them on.
    CellArea from_first() const {
        const std::int32_t first = bands.front().first;
        return are_rows ? CellArea{.first_row = first} : CellArea{.first_column = first};
    }

    /// Where a cell from the first of them on is after the shift; none when it went with deleted lines, or an
    /// insertion would have pushed it off the grid.
    std::optional<CellId> after(CellId cell, Shift shift) const {
        std::int32_t& at = are_rows ? cell.row : cell.column;
        std::int32_t moved = 0;
        switch (shift) {
            case Shift::Stayed: return cell;
            case Shift::Inserted:
                // Each band lies where it is after the change, and so after the lines inserted before it.
                for (const Band& band : bands)
                    if (at + moved >= band.first) moved += band.count();
                if (at >= lines - moved) return std::nullopt;
                at += moved;
                return cell;
            case Shift::Deleted:
                for (const Band& band : bands) {
                    if (at < band.first) break;
                    if (at < band.end) return std::nullopt;
                    moved += band.count();
                }
                at -= moved;
                return cell;
        }
        return std::nullopt;
    }

private:
    std::int32_t of(const CellId& cell) const { return are_rows ? cell.row : cell.column; }
};

std::optional<Lines> whole_lines_of(const CellArea& area) {
    for (const GridSize& grid : grid_sizes) {
        if (area.first_column == 0 && area.end_column == grid.columns)
            return Lines{true, {{area.first_row, area.end_row}}, grid.rows};
        if (area.first_row == 0 && area.end_row == grid.rows)
            return Lines{false, {{area.first_column, area.end_column}}, grid.columns};
    }
    return std::nullopt;
}

/// The lines that the areas make up together; none unless every area is of whole lines of one kind in one grid, and no
/// two overlap.
std::optional<Lines> whole_lines_of(std::span<const CellArea> areas) {
    if (areas.empty()) return std::nullopt;
    std::optional<Lines> all = whole_lines_of(areas.front());
    for (const CellArea& area : areas.subspan(1)) {
        const std::optional<Lines> lines = whole_lines_of(area);
        if (!all || !lines || lines->are_rows != all->are_rows || lines->lines != all->lines) return std::nullopt;
        all->bands.push_back(lines->bands.front());
    }
    if (!all) return std::nullopt;
    std::ranges::sort(all->bands, {}, &Band::first);
    for (std::size_t i = 1; i < all->bands.size(); ++i)
        if (all->bands[i].first < all->bands[i - 1].end) return std::nullopt;
    return all;
}

/// The tracked cells of the areas with their formulas, read before any automation call, since an event that arrives
/// inside one may release the registry.
std::vector<TrackedFormula> tracked_formulas(const WorkbookRegistry* registry, SheetId sheet,
                                             std::span<const CellArea> areas) {
    std::vector<TrackedFormula> tracked;
    if (registry)
        for (const CellId& cell : registry->cells().cells_in_areas(sheet, areas))
            tracked.push_back({cell, registry->cells().last_formula(cell)});
    return tracked;
}

/// The tracked formula, where Excel reports its text unchanged; none where it does not, or where either is not known.
std::optional<std::string> formula_if_shown_unchanged(const std::optional<std::string>& tracked,
                                                      const FormulaForms& forms) {
    if (!shown_text(forms) || has_another_formula(tracked, forms)) return std::nullopt;
    return tracked;
}

/// The cell at the place has called with the formula that Excel has there now.
bool is_current(const WorkbookRegistry& registry, const CellId& place, const FormulaForms& forms) {
    return registry.cells().tracks(place) && !has_another_formula(registry.cells().last_formula(place), forms);
}

bool same_size(const CellArea& a, const CellArea& b) {
    return a.end_row - a.first_row == b.end_row - b.first_row &&
           a.end_column - a.first_column == b.end_column - b.first_column;
}

/// Where a cell of one area lies in another as large.
CellId place_against(const CellId& cell, const CellArea& from, const CellArea& to, SheetId to_sheet) {
    return {to_sheet, to.first_row + (cell.row - from.first_row), to.first_column + (cell.column - from.first_column)};
}

/// Excel moves every cell after inserted or deleted lines alike, and changes in place only the cells of the lines
/// themselves. So the shift is the one that leaves the fewest cells without their formula where it puts them: first
/// those that it cannot explain, then all. A tie goes to the first, and formulas alike in every row mean that the lines
/// themselves tell.
PlatformResult<Shift> likeliest_shift(const Lines& lines, std::span<const TrackedFormula> cells,
                                      FormulaReader& formulas) {
    struct Tally {
        std::size_t unexplained = 0;
        std::size_t mismatched = 0;
        auto operator<=>(const Tally&) const = default;
    };
    std::optional<std::pair<Tally, Shift>> best;
    for (const Shift shift : {Shift::Stayed, Shift::Inserted, Shift::Deleted}) {
        Tally tally;
        for (const auto& [cell, formula] : cells) {
            const std::optional<CellId> place = lines.after(cell, shift);
            if (!place) {
                tally.unexplained += shift == Shift::Inserted;
                continue;
            }
            DRAVIK_TRY(const FormulaForms* forms, formulas.at(*place));
            if (may_hold(formula, *forms)) continue;
            ++tally.mismatched;
            if (shift != Shift::Stayed || !lines.hold(cell)) ++tally.unexplained;
        }
        if (!best || tally < best->first) best.emplace(tally, shift);
    }
    return best->second;
}

}  // namespace

bool SheetChange::is_of_whole_lines() const {
    return whole_lines_of(areas).has_value();
}

PlatformResult<SheetChange> SheetChange::read(const automation::Value& sheet, const automation::Value& range) {
    DRAVIK_TRY(AutomationObject changed, AutomationObject::from(range));
    auto owner = changed.get_object("Worksheet");
    if (!owner) {
        // Only a range has a worksheet, so the two have come in the other order.
        DRAVIK_TRY(changed, AutomationObject::from(sheet));
        owner = changed.get_object("Worksheet");
    }
    DRAVIK_TRY(AutomationObject worksheet, std::move(owner));
    DRAVIK_TRY(SheetName name, name_of_sheet(worksheet));
    const auto identity = worksheet.identity();
    DRAVIK_TRY(std::vector<CellArea> areas, areas_of(changed));
    return SheetChange{std::move(worksheet), std::move(changed), std::move(name),
                       identity ? std::optional(*identity) : std::nullopt, std::move(areas)};
}

PlatformResult<> SheetChanges::apply(const SheetKey& sheet, const SheetChange& change) {
    if (whole_lines_of(change.areas)) return follow_whole_lines(sheet, change);
    return follow_cells(sheet, change);
}

PlatformResult<> SheetChanges::follow_whole_lines(const SheetKey& sheet, const SheetChange& change) {
    settle();
    const Lines lines = *whole_lines_of(change.areas);
    const std::vector<TrackedFormula> cells =
        tracked_formulas(registries_.find(sheet.workbook), sheet.sheet, std::array{lines.from_first()});
    DRAVIK_TRY(FormulaReader formulas, FormulaReader::of(change.worksheet, formula_properties_, shape_properties));
    DRAVIK_TRY(const Shift shift, likeliest_shift(lines, cells, formulas));

    std::vector<CellId> gone;
    std::vector<CellMove> moves;
    for (const auto& [cell, formula] : cells) {
        const std::optional<CellId> place = lines.after(cell, shift);
        const FormulaForms* forms = nullptr;
        if (place) {
            DRAVIK_TRY(forms, formulas.at(*place));
        }
        // Only the changed lines themselves can hold another formula where they stayed.
        const bool replaced = shift == Shift::Stayed && lines.hold(cell) && !may_hold(formula, *forms);
        if (!place || holds_no_formula(*forms) || replaced)
            gone.push_back(cell);
        else if (*place != cell)
            moves.push_back({cell, *place});
    }
    if (WorkbookRegistry* registry = registries_.find(sheet.workbook)) {
        for (const CellId& cell : gone)
            registry->forget_cell(cell);
        registry->move_cells(moves);
    }
    return mark_sheet_dirty(change.worksheet);
}

PlatformResult<> SheetChanges::follow_cells(const SheetKey& sheet, const SheetChange& change) {
    const std::vector<TrackedFormula> cells =
        tracked_formulas(registries_.find(sheet.workbook), sheet.sheet, change.areas);
    std::vector<TrackedFormula> kept;
    std::vector<Forgotten> forgotten;
    if (!cells.empty()) {
        DRAVIK_TRY(const automation::Value has_formula, change.range.get("HasFormula"));
        // A range that mixes formulas and constants answers neither true nor false.
        const bool all_emptied = to_bool(has_formula) == false;
        std::optional<FormulaReader> formulas;
        if (!all_emptied) {
            DRAVIK_TRY(formulas, FormulaReader::of(change.worksheet, formula_properties_));
        }
        for (const TrackedFormula& tracked : cells) {
            const FormulaForms* forms = nullptr;
            if (formulas) {
                DRAVIK_TRY(forms, formulas->at(tracked.cell));
            }
            if (all_emptied || holds_no_formula(*forms))
                forgotten.push_back({tracked, {}, true});
            else if (has_another_formula(tracked.formula, *forms))
                forgotten.push_back({tracked, {}, false});
            else
                kept.push_back(tracked);
        }
        // Where a kept cell's formula is not known, the change may have been its edit.
        if (WorkbookRegistry* registry = registries_.find(sheet.workbook))
            for (const TrackedFormula& tracked : kept)
                registry->cells().note_named_by_change(tracked.cell);
    }

    // The other half of a cut and paste comes right after the first, before anything is calculated, and is as large.
    const std::optional<LastChange> last = std::exchange(last_, std::nullopt);
    const WorkbookRegistry* registry = registries_.find(sheet.workbook);
    const bool is_other_half = last && registry && change.areas.size() == 1 && last->sheet.workbook == sheet.workbook &&
                               last->calls == registry->cells().calls_begun() &&
                               same_size(last->area, change.areas.front());
    if (is_other_half) {
        DRAVIK_CHECK(move_cut_cells(*last, sheet, change, forgotten));
    }
    forget(sheet.workbook, forgotten);
    if (is_other_half) {
        DRAVIK_TRY(const bool followed, follow_forgotten(*last, sheet, change));
        if (followed) return {};
    }
    if (change.areas.size() != 1) return {};
    registry = registries_.find(sheet.workbook);
    last_ = LastChange{.sheet = sheet,
                       .area = change.areas.front(),
                       .worksheet = change.worksheet,
                       .calls = registry ? registry->cells().calls_begun() : 0,
                       .kept = std::move(kept),
                       .forgotten = std::move(forgotten)};
    return {};
}

PlatformResult<> SheetChanges::move_cut_cells(const LastChange& last, const SheetKey& sheet, const SheetChange& change,
                                              std::vector<Forgotten>& forgotten) {
    std::vector<TrackedFormula> cells;
    for (const Forgotten& cell : forgotten)
        cells.push_back(cell.tracked);
    DRAVIK_TRY(const std::vector<CellMove> moves,
               find_moves(sheet.workbook, cells, change.areas.front(), last.area, last.sheet.sheet, last.worksheet));
    const auto is_moved = [&](const Forgotten& cell) {
        return std::ranges::any_of(moves, [&](const CellMove& move) { return move.from == cell.tracked.cell; });
    };
    // A cut leaves the cells that it takes empty, where it does not paste over them.
    const bool takes_an_emptied_cell =
        std::ranges::any_of(forgotten, [&](const Forgotten& cell) { return cell.emptied && is_moved(cell); });
    if (!takes_an_emptied_cell) return {};
    std::erase_if(forgotten, is_moved);
    if (WorkbookRegistry* registry = registries_.find(sheet.workbook)) registry->move_cells(moves);
    return {};
}

void SheetChanges::forget(WorkbookId workbook, std::vector<Forgotten>& cells) const {
    WorkbookRegistry* registry = registries_.find(workbook);
    if (!registry) return;
    for (Forgotten& cell : cells) {
        cell.defines = registry->cells().keys_defined_by(cell.tracked.cell);
        cell.shown_handle = registry->cells().shown_handle(cell.tracked.cell);
        registry->forget_cell(cell.tracked.cell, cell.emptied ? Names::Left : Names::KeptForAnEdit);
    }
}

PlatformResult<bool> SheetChanges::follow_forgotten(const LastChange& last, const SheetKey& sheet,
                                                    const SheetChange& change) {
    const CellArea& to = change.areas.front();
    DRAVIK_TRY(FormulaReader formulas, FormulaReader::of(change.worksheet, formula_properties_));
    struct Claim {
        CellId place;
        const Forgotten* cell;
        std::optional<std::string> formula;
    };
    std::vector<Claim> claims;
    bool takes_an_emptied_cell = false;
    for (const Forgotten& cell : last.forgotten) {
        const CellId place = place_against(cell.tracked.cell, last.area, to, sheet.sheet);
        DRAVIK_TRY(const FormulaForms* forms, formulas.at(place));
        const WorkbookRegistry* registry = registries_.find(sheet.workbook);
        if (!registry) return false;
        if (!may_hold(cell.tracked.formula, *forms) || is_current(*registry, place, *forms)) continue;
        claims.push_back({place, &cell, formula_if_shown_unchanged(cell.tracked.formula, *forms)});
        takes_an_emptied_cell |= cell.emptied;
    }
    if (!takes_an_emptied_cell) return false;
    // The cells that the cut left as they were moved too, where the paste overlaps what it cut.
    DRAVIK_TRY(const std::vector<CellMove> moves,
               find_moves(sheet.workbook, last.kept, last.area, to, sheet.sheet, change.worksheet));
    WorkbookRegistry* registry = registries_.find(sheet.workbook);
    if (!registry) return false;
    registry->move_cells(moves);
    for (Claim& claim : claims) {
        if (registry->cells().tracks(claim.place)) registry->forget_cell(claim.place);
        registry->claim_keys(claim.place, claim.cell->defines, std::move(claim.formula), claim.cell->shown_handle);
    }
    return true;
}

PlatformResult<std::vector<CellMove>> SheetChanges::find_moves(WorkbookId workbook,
                                                               std::span<const TrackedFormula> cells,
                                                               const CellArea& from, const CellArea& to,
                                                               SheetId to_sheet,
                                                               const AutomationObject& to_worksheet) const {
    std::vector<CellMove> moves;
    if (cells.empty()) return moves;
    DRAVIK_TRY(FormulaReader formulas, FormulaReader::of(to_worksheet, formula_properties_));
    for (const auto& [cell, formula] : cells) {
        const CellId place = place_against(cell, from, to, to_sheet);
        DRAVIK_TRY(const FormulaForms* forms, formulas.at(place));
        const WorkbookRegistry* registry = registries_.find(workbook);
        if (!registry) return std::vector<CellMove>();
        // Excel may have calculated the pasted formula before it told of the paste: then the cell there is current.
        if (may_hold(formula, *forms) && !is_current(*registry, place, *forms)) moves.push_back({cell, place});
    }
    return moves;
}

}  // namespace dravik::addin
