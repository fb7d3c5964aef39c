#include "addin/lifecycle/sheet_change.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>

#include "addin/lifecycle/excel_objects.hpp"
#include "addin/lifecycle/recalculation.hpp"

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

bool spans_whole_lines(const CellArea& area) {
    return std::ranges::any_of(grid_sizes, [&](const GridSize& grid) {
        return (area.first_row == 0 && area.end_row == grid.rows) ||
               (area.first_column == 0 && area.end_column == grid.columns);
    });
}

/// The tracked cells of one sheet. It finds their registry anew at each use, since an event that arrives inside an
/// automation call may release it.
class SheetCells {
public:
    SheetCells(ObjectRegistry& registries, const SheetKey& key) : registries_(registries), key_(key) {}

    std::vector<CellId> in(std::span<const CellArea> areas) const {
        const WorkbookRegistry* registry = registries_.find(key_.workbook);
        return registry ? registry->cells_in_areas(key_.sheet, areas) : std::vector<CellId>();
    }

    void forget(const CellId& cell) const {
        if (WorkbookRegistry* registry = registries_.find(key_.workbook)) registry->forget_cell(cell);
    }

    PlatformResult<> recheck(std::span<const CellId> cells, const AutomationObject& worksheet) const {
        DRAVIK_TRY(const AutomationObject grid, worksheet.get_object("Cells"));
        for (const CellId& cell : cells) {
            DRAVIK_TRY(const AutomationObject item, grid.get_object("Item", {cell.row + 1, cell.column + 1}));
            DRAVIK_TRY(const bool has_formula, item.get_bool("HasFormula"));
            if (!has_formula || has_another_formula(cell, item)) forget(cell);
        }
        return {};
    }

private:
    /// False when no form of it can be read.
    bool has_another_formula(const CellId& cell, const AutomationObject& item) const {
        bool differs = false;
        for (const std::string_view property : formula_properties) {
            const auto formula = item.get_text(property);
            if (!formula) continue;
            const WorkbookRegistry* registry = registries_.find(key_.workbook);
            if (!registry || !registry->cell_formula_differs(cell, *formula)) return false;
            differs = true;
        }
        return differs;
    }

    ObjectRegistry& registries_;
    SheetKey key_;
};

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
    DRAVIK_TRY(std::vector<CellArea> areas, areas_of(changed));
    return SheetChange{std::move(worksheet), std::move(changed), std::move(name), std::move(areas)};
}

PlatformResult<> apply_sheet_change(ObjectRegistry& registries, const SheetKey& sheet, const SheetChange& change) {
    const SheetCells tracked(registries, sheet);
    if (std::ranges::any_of(change.areas, spans_whole_lines)) {
        const auto rechecked = tracked.recheck(tracked.in(std::array{CellArea{}}), change.worksheet);
        const auto marked = mark_sheet_dirty(change.worksheet);
        return rechecked ? marked : rechecked;
    }

    const std::vector<CellId> cells = tracked.in(change.areas);
    if (cells.empty()) return {};
    DRAVIK_TRY(const automation::Value has_formula, change.range.get("HasFormula"));
    // A range that mixes formulas and constants answers neither true nor false.
    if (to_bool(has_formula) != false) return tracked.recheck(cells, change.worksheet);
    for (const CellId& cell : cells)
        tracked.forget(cell);
    return {};
}

}  // namespace dravik::addin
