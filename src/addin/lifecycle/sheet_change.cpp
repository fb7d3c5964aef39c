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

#include "addin/lifecycle/excel_objects.hpp"
#include "addin/lifecycle/recalculation.hpp"
#include "addin/registry/formula_text.hpp"

namespace dravik::addin {
namespace {

struct GridSize {
    std::int32_t rows;
    std::int32_t columns;
};

constexpr std::array grid_sizes{
    GridSize{1'048'576, 16'384}, GridSize{65'536, 256},  // A workbook in compatibility mode
};

/// The formula that a call was told may be any one of these: Excel reports it as the formula bar shows it, and in a
/// workbook of the R1C1 reference style that is R1C1 text.
constexpr std::array<std::string_view, 8> formula_properties{
    "Formula2Local",     "FormulaLocal",     "Formula2",     "Formula",
    "Formula2R1C1Local", "FormulaR1C1Local", "Formula2R1C1", "FormulaR1C1",
};

/// Enough for a formula's shape, which is the same in either reference style.
constexpr std::span<const std::string_view> shape_properties(formula_properties.data(), 4);

/// Whole rows or whole columns, from `first` to before `end`, of a grid with `lines` of them.
struct Lines {
    bool are_rows;
    std::int32_t first;
    std::int32_t end;
    std::int32_t lines;

    std::int32_t of(const CellId& cell) const { return are_rows ? cell.row : cell.column; }

    CellId moved(CellId cell, std::int32_t to) const {
        (are_rows ? cell.row : cell.column) = to;
        return cell;
    }

    /// All that lies from the first of them on.
    CellArea from_first() const { return are_rows ? CellArea{.first_row = first} : CellArea{.first_column = first}; }
};

std::optional<Lines> whole_lines_of(const CellArea& area) {
    for (const GridSize& grid : grid_sizes) {
        if (area.first_column == 0 && area.end_column == grid.columns)
            return Lines{true, area.first_row, area.end_row, grid.rows};
        if (area.first_row == 0 && area.end_row == grid.rows)
            return Lines{false, area.first_column, area.end_column, grid.columns};
    }
    return std::nullopt;
}

/// What may have become of the cells after a change of whole lines.
enum class Shift : std::uint8_t { Stayed, Inserted, Deleted };

/// The forms in which Excel reports a formula: none for a cell without one, and empty when none can be read.
using FormulaForms = std::optional<std::vector<std::string>>;

/// Reads the formulas of a worksheet's cells through automation, each once.
class FormulaReader {
public:
    static PlatformResult<FormulaReader> of(const AutomationObject& worksheet,
                                            std::span<const std::string_view> properties = formula_properties) {
        DRAVIK_TRY(AutomationObject grid, worksheet.get_object("Cells"));
        return FormulaReader(std::move(grid), properties);
    }

    PlatformResult<const FormulaForms*> at(const CellId& cell) {
        const std::pair position(cell.row, cell.column);
        if (const auto found = read_.find(position); found != read_.end()) return &found->second;
        DRAVIK_TRY(const AutomationObject item, grid_.get_object("Item", {cell.row + 1, cell.column + 1}));
        DRAVIK_TRY(const bool has_formula, item.get_bool("HasFormula"));
        FormulaForms forms;
        if (has_formula) {
            forms.emplace();
            for (const std::string_view property : properties_)
                if (auto formula = item.get_text(property)) forms->push_back(*std::move(formula));
        }
        return &read_.emplace(position, std::move(forms)).first->second;
    }

private:
    FormulaReader(AutomationObject grid, std::span<const std::string_view> properties)
        : grid_(std::move(grid)), properties_(properties) {}

    AutomationObject grid_;
    std::span<const std::string_view> properties_;
    std::map<std::pair<std::int32_t, std::int32_t>, FormulaForms> read_;
};

/// Whether the formula may be the tracked cell's, moved or rewritten; a formula that cannot be read may be.
bool may_hold(const WorkbookRegistry& registry, const CellId& cell, const FormulaForms& forms) {
    return forms && (forms->empty() || std::ranges::any_of(*forms, [&](const std::string& formula) {
                         return registry.may_hold_formula(cell, formula);
                     }));
}

/// The change names the cell, so a text that Excel reports that is not its own is an edit: Excel announces none of its
/// own rewrites of a text that way. False when no form of it can be read.
bool has_another_formula(const WorkbookRegistry& registry, const CellId& cell, std::span<const std::string> forms) {
    return !forms.empty() && std::ranges::all_of(forms, [&](const std::string& formula) {
        return registry.cell_formula_differs(cell, formula);
    });
}

/// The cell at the place has called with the formula that Excel has there now.
bool is_current(const WorkbookRegistry& registry, const CellId& place, const FormulaForms& forms) {
    return registry.tracks(place) && forms && std::ranges::any_of(*forms, [&](const std::string& formula) {
               return !registry.cell_formula_differs(place, formula);
           });
}

bool same_size(const CellArea& a, const CellArea& b) {
    return a.end_row - a.first_row == b.end_row - b.first_row &&
           a.end_column - a.first_column == b.end_column - b.first_column;
}

}  // namespace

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
    if (change.areas.size() == 1 && whole_lines_of(change.areas.front()))
        return follow_whole_lines(sheet, change, change.areas.front());
    return follow_cells(sheet, change);
}

PlatformResult<> SheetChanges::follow_whole_lines(const SheetKey& sheet, const SheetChange& change,
                                                  const CellArea& area) {
    settle();
    const Lines lines = *whole_lines_of(area);
    // Found anew at each use, since an event that arrives inside an automation call may release it.
    const auto registry = [&] { return registries_.find(sheet.workbook); };
    const std::vector<CellId> cells =
        registry() ? registry()->cells_in_areas(sheet.sheet, std::array{lines.from_first()}) : std::vector<CellId>();
    DRAVIK_TRY(FormulaReader formulas, FormulaReader::of(change.worksheet, shape_properties));

    const std::int32_t count = lines.end - lines.first;
    const auto place_after = [&](const CellId& cell, Shift shift) -> std::optional<CellId> {
        const std::int32_t at = lines.of(cell);
        switch (shift) {
            case Shift::Stayed: return cell;
            case Shift::Inserted:
                if (at >= lines.lines - count) return std::nullopt;
                return lines.moved(cell, at + count);
            case Shift::Deleted:
                if (at < lines.end) return std::nullopt;
                return lines.moved(cell, at - count);
        }
        return std::nullopt;
    };
    // Excel moves every cell after inserted or deleted lines alike, and changes in place only the cells of the lines
    // themselves. So the shift is the one that leaves the fewest cells without their formula where it puts them: first
    // those that it cannot explain, then all. A tie goes to the first, and formulas alike in every row mean that the
    // lines themselves tell.
    struct Tally {
        std::size_t unexplained = 0;
        std::size_t mismatched = 0;
        auto operator<=>(const Tally&) const = default;
    };
    std::optional<std::pair<Tally, Shift>> best;
    for (const Shift shift : {Shift::Stayed, Shift::Inserted, Shift::Deleted}) {
        Tally tally;
        for (const CellId& cell : cells) {
            const std::optional<CellId> place = place_after(cell, shift);
            if (!place) {
                tally.unexplained += shift == Shift::Inserted;
                continue;
            }
            DRAVIK_TRY(const FormulaForms* forms, formulas.at(*place));
            const WorkbookRegistry* tracking = registry();
            if (!tracking) return {};
            if (may_hold(*tracking, cell, *forms)) continue;
            ++tally.mismatched;
            if (shift != Shift::Stayed || lines.of(cell) >= lines.end) ++tally.unexplained;
        }
        if (!best || tally < best->first) best.emplace(tally, shift);
    }

    std::vector<CellId> gone;
    std::vector<CellMove> moves;
    for (const CellId& cell : cells) {
        const std::optional<CellId> place = place_after(cell, best->second);
        if (!place) {
            gone.push_back(cell);
            continue;
        }
        DRAVIK_TRY(const FormulaForms* forms, formulas.at(*place));
        const WorkbookRegistry* tracking = registry();
        if (!tracking) return {};
        const bool replaced =
            best->second == Shift::Stayed && lines.of(cell) < lines.end && !may_hold(*tracking, cell, *forms);
        if (!*forms || replaced)
            gone.push_back(cell);
        else if (*place != cell)
            moves.push_back({cell, *place});
    }
    if (WorkbookRegistry* tracking = registry()) {
        for (const CellId& cell : gone)
            tracking->forget_cell(cell);
        tracking->move_cells(moves);
    }
    return mark_sheet_dirty(change.worksheet);
}

PlatformResult<> SheetChanges::follow_cells(const SheetKey& sheet, const SheetChange& change) {
    const auto registry = [&] { return registries_.find(sheet.workbook); };
    const std::vector<CellId> cells =
        registry() ? registry()->cells_in_areas(sheet.sheet, change.areas) : std::vector<CellId>();
    std::vector<CellId> left;
    std::vector<CellId> emptied;
    if (!cells.empty()) {
        DRAVIK_TRY(const automation::Value has_formula, change.range.get("HasFormula"));
        // A range that mixes formulas and constants answers neither true nor false.
        if (to_bool(has_formula) == false) {
            left = emptied = cells;
        } else {
            DRAVIK_TRY(FormulaReader formulas, FormulaReader::of(change.worksheet));
            for (const CellId& cell : cells) {
                DRAVIK_TRY(const FormulaForms* forms, formulas.at(cell));
                const WorkbookRegistry* tracking = registry();
                if (!tracking) return {};
                if (!*forms) emptied.push_back(cell);
                if (!*forms || has_another_formula(*tracking, cell, **forms)) left.push_back(cell);
            }
        }
    }

    // The other half of a cut and paste comes right after the first, before anything is calculated, and is as large.
    const std::optional<LastChange> last = std::exchange(last_, std::nullopt);
    const WorkbookRegistry* tracking = registry();
    const bool is_other_half = last && tracking && change.areas.size() == 1 && last->sheet.workbook == sheet.workbook &&
                               last->calls == tracking->calls_begun() && same_size(last->area, change.areas.front());
    if (is_other_half) {
        // Cut from here and pasted where the last change was: the cells are still tracked, and move.
        DRAVIK_TRY(const std::vector<CellMove> moves, find_moves(sheet.workbook, cells, change.areas.front(),
                                                                 last->area, last->sheet.sheet, last->worksheet));
        const auto is_moved = [&](const CellId& cell) {
            return std::ranges::any_of(moves, [&](const CellMove& move) { return move.from == cell; });
        };
        // A cut leaves the cells that it takes empty, where it does not paste over them.
        if (std::ranges::any_of(emptied, is_moved)) {
            std::erase_if(left, is_moved);
            if (WorkbookRegistry* moving = registry()) moving->move_cells(moves);
        }
    }

    std::vector<Forgotten> forgotten;
    if (WorkbookRegistry* forgetting = registry()) {
        for (const CellId& cell : left) {
            forgotten.push_back({cell, forgetting->last_formula(cell), forgetting->keys_defined_by(cell),
                                 std::ranges::binary_search(emptied, cell)});
            forgetting->forget_cell(cell);
        }
    }
    // Cut where the last change was and pasted here: the cells there were forgotten, and their names come here.
    if (is_other_half) {
        DRAVIK_TRY(const bool followed, follow_forgotten(*last, sheet, change));
        if (followed) return {};
    }
    if (change.areas.size() != 1) return {};
    std::vector<CellId> kept;
    std::ranges::set_difference(cells, left, std::back_inserter(kept));
    tracking = registry();
    last_ = LastChange{.sheet = sheet,
                       .area = change.areas.front(),
                       .worksheet = change.worksheet,
                       .calls = tracking ? tracking->calls_begun() : 0,
                       .kept = std::move(kept),
                       .forgotten = std::move(forgotten)};
    return {};
}

PlatformResult<bool> SheetChanges::follow_forgotten(const LastChange& last, const SheetKey& sheet,
                                                    const SheetChange& change) {
    const CellArea& to = change.areas.front();
    const auto place_of = [&](const CellId& cell) {
        return CellId{sheet.sheet, to.first_row + (cell.row - last.area.first_row),
                      to.first_column + (cell.column - last.area.first_column)};
    };
    DRAVIK_TRY(FormulaReader formulas, FormulaReader::of(change.worksheet));
    std::vector<std::pair<CellId, const Forgotten*>> claims;
    bool takes_an_emptied_cell = false;
    for (const Forgotten& cell : last.forgotten) {
        const CellId place = place_of(cell.cell);
        DRAVIK_TRY(const FormulaForms* forms, formulas.at(place));
        const WorkbookRegistry* registry = registries_.find(sheet.workbook);
        if (!registry) return false;
        const bool moved_here = *forms && (!cell.formula || (*forms)->empty() ||
                                           std::ranges::any_of(**forms, [&](const std::string& formula) {
                                               return formula_shape(*cell.formula) == formula_shape(formula);
                                           }));
        if (!moved_here || is_current(*registry, place, *forms)) continue;
        claims.emplace_back(place, &cell);
        takes_an_emptied_cell |= cell.emptied;
    }
    if (!takes_an_emptied_cell) return false;
    // The cells that the cut left as they were moved too, where the paste overlaps what it cut.
    DRAVIK_TRY(const std::vector<CellMove> moves,
               find_moves(sheet.workbook, last.kept, last.area, to, sheet.sheet, change.worksheet));
    WorkbookRegistry* registry = registries_.find(sheet.workbook);
    if (!registry) return false;
    registry->move_cells(moves);
    for (const auto& [place, cell] : claims) {
        if (registry->tracks(place)) registry->forget_cell(place);
        registry->claim_keys(place, cell->defines);
    }
    return true;
}

PlatformResult<std::vector<CellMove>> SheetChanges::find_moves(WorkbookId workbook, std::span<const CellId> cells,
                                                               const CellArea& from, const CellArea& to,
                                                               SheetId to_sheet,
                                                               const AutomationObject& to_worksheet) const {
    std::vector<CellMove> moves;
    if (cells.empty()) return moves;
    DRAVIK_TRY(FormulaReader formulas, FormulaReader::of(to_worksheet));
    for (const CellId& cell : cells) {
        const CellId place{to_sheet, to.first_row + (cell.row - from.first_row),
                           to.first_column + (cell.column - from.first_column)};
        DRAVIK_TRY(const FormulaForms* forms, formulas.at(place));
        const WorkbookRegistry* registry = registries_.find(workbook);
        if (!registry) return std::vector<CellMove>();
        // Excel may have calculated the pasted formula before it told of the paste: then the cell there is current.
        if (may_hold(*registry, cell, *forms) && !is_current(*registry, place, *forms)) moves.push_back({cell, place});
    }
    return moves;
}

}  // namespace dravik::addin
