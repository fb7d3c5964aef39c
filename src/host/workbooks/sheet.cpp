/*
 * Finds, makes and lists a sheet's cells, and gives cells and sheets their names as text. Cells
 * live in an unordered map, whose elements stay put as it grows, so a pointer from `find`, `at` or
 * `cells_in` holds until that cell is erased.
 */
#include "host/workbooks/sheet.hpp"

#include "dravik/core/text.hpp"

namespace dravik::host {

std::string Cell::formula_text(ReferenceStyle style) const {
    if (formula) return "=" + (style == ReferenceStyle::R1C1 ? r1c1_text(*formula, position) : formula->text);
    return anchor ? std::string() : shown_text(value);
}

Cell* Sheet::find(Position position) {
    const auto entry = cells.find(position);
    return entry == cells.end() ? nullptr : &entry->second;
}

Cell& Sheet::at(Position position) {
    const auto [entry, is_new] = cells.try_emplace(position);
    // Only a new cell can stretch the remembered area.
    if (is_new) forget_used_area();
    Cell& cell = entry->second;
    cell.sheet = this;
    cell.position = position;
    return cell;
}

std::vector<Cell*> Sheet::cells_in(const Area& area) {
    std::vector<Cell*> found;
    // Takes the shorter walk: on a sheet of 1,000 cells, A1:B2 costs four lookups, a whole column
    // 1,000 tests.
    if (area.size() <= cells.size()) {
        area.for_each([&](Position position) {
            if (Cell* cell = find(position)) found.push_back(cell);
        });
    } else {
        for (auto& [position, cell] : cells)
            if (area.contains(position)) found.push_back(&cell);
    }
    return found;
}

Area Sheet::used_area() const {
    if (known_used_area) return *known_used_area;
    // Starts from a cell that is held, since starting from A1 would stretch the result: B2 and C5
    // alone give B2:C5.
    Area used = Area::of(cells.empty() ? Position() : cells.begin()->first);
    for (const auto& [position, cell] : cells)
        used = used.including(position);
    known_used_area = used;
    return used;
}

std::string Sheet::qualified_name() const {
    return formatted("[{}]{}", workbook->name, name);
}

Sheet* Workbook::find_sheet(std::string_view sheet_name) const {
    for (const auto& sheet : sheets)
        if (equal_ignoring_case(sheet->name, sheet_name)) return sheet.get();
    return nullptr;
}

std::string to_string(const Cell& cell) {
    return formatted("{}!{}", cell.sheet->qualified_name(), cell.position);
}

}  // namespace dravik::host
