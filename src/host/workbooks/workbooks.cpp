/*
 * Owns the open workbooks and gives them and their sheets ids from two counters that only rise, so
 * an id from before a close or `reopen` finds nothing. Lookups walk the list in order and answer
 * null when nothing matches.
 */
#include "host/workbooks/workbooks.hpp"

#include <algorithm>
#include <utility>

#include "dravik/core/text.hpp"

namespace dravik::host {

Workbook& Workbooks::add(std::string name) {
    // Counting up before use makes the first workbook's id 1.
    Workbook& workbook = *open_.emplace_back(std::make_unique<Workbook>(++last_workbook_id_, std::move(name)));
    workbook.active_sheet = &add_sheet(workbook, "Sheet1");
    active = &workbook;
    return workbook;
}

Sheet& Workbooks::add_sheet(Workbook& workbook, std::string name) {
    return *workbook.sheets.emplace_back(std::make_unique<Sheet>(&workbook, ++last_sheet_id_, std::move(name)));
}

void Workbooks::close(Workbook& workbook) {
    // Must come before the erase below, which destroys the sheets and their cells.
    for (const auto& sheet : workbook.sheets)
        calculator.clear(*sheet, Area::whole_sheet());
    // With A, B and C open, closing an active B makes A active; closing C leaves B active.
    const bool was_active = active == &workbook;
    std::erase_if(open_, [&](const auto& candidate) { return candidate.get() == &workbook; });
    if (was_active) active = open_.empty() ? nullptr : open_.front().get();
}

void Workbooks::reopen(Workbook& workbook) {
    workbook.id = ++last_workbook_id_;
    for (const auto& sheet : workbook.sheets) {
        sheet->id = ++last_sheet_id_;
        // Excel saves no cell's label.
        sheet->labels.clear();
        for (auto& [position, cell] : sheet->cells)
            calculator.topics().release(cell);
    }
    // Reopening A among A, B, C gives B, C, A. Only the owning pointers move, so `active` and
    // other references to the workbook still hold.
    std::ranges::stable_partition(open_, [&](const auto& other) { return other.get() != &workbook; });
}

Workbook* Workbooks::find(std::string_view name) const {
    for (const auto& workbook : open_)
        if (equal_ignoring_case(workbook->name, name)) return workbook.get();
    return nullptr;
}

Workbook* Workbooks::find(std::uint64_t id) const {
    for (const auto& workbook : open_)
        if (workbook->id == id) return workbook.get();
    return nullptr;
}

Sheet* Workbooks::find_sheet(std::uint64_t id) const {
    for (const auto& workbook : open_)
        for (const auto& sheet : workbook->sheets)
            if (sheet->id == id) return sheet.get();
    return nullptr;
}

}  // namespace dravik::host
