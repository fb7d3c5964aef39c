#include "addin/workbooks/workbook_table.hpp"

#include <algorithm>
#include <utility>

#include "dravik/core/text.hpp"

namespace dravik::addin {
namespace {

auto named(std::string_view name) {
    return [name](const auto& workbook) { return equal_ignoring_case(workbook.name, name); };
}

/// The names under which more than one sheet is recorded: all but one of them have been renamed or deleted since.
std::set<std::string_view> shared_sheet_names(const WorkbookEntry& entry) {
    std::set<std::string_view> seen;
    std::set<std::string_view> shared;
    for (const auto& [id, sheet] : entry.sheets)
        if (!seen.insert(sheet.name).second) shared.insert(sheet.name);
    return shared;
}

const OpenWorkbook* open_workbook_of(const WorkbookEntry& entry, std::span<const OpenWorkbook> open) {
    const auto found = entry.identity ? std::ranges::find(open, *entry.identity, &OpenWorkbook::identity)
                                      : std::ranges::find_if(open, named(entry.name));
    return found == open.end() ? nullptr : &*found;
}

/// A sheet found by its cells takes the worksheet's identity as though it had been found before its rename; a sheet
/// that already holds that worksheet is then one of two under one name, of which the later caller stays. One whose
/// cells several worksheets hold is lost.
void take_identities_found_by_cells(WorkbookEntry& entry, std::span<const SheetFoundByCells> found_by_cells,
                                    std::vector<SheetKey>& lost) {
    for (const SheetFoundByCells& found : found_by_cells) {
        const auto sheet = entry.sheets.find(found.sheet);
        if (sheet == entry.sheets.end() || sheet->second.identity || sheet->second.name != found.recorded_name)
            continue;
        if (found.worksheet) {
            sheet->second.identity = *found.worksheet;
        } else {
            lost.push_back({entry.id, found.sheet});
            entry.sheets.erase(sheet);
        }
    }
}

/// By each name that a sheet has now, as `name_now` tells it, the sheet of that name that called last.
template <class NameNow>
std::map<std::string_view, SheetId> last_to_call_by_name(const WorkbookEntry& entry, const NameNow& name_now) {
    std::map<std::string_view, SheetId> last_to_call;
    for (const auto& [id, sheet] : entry.sheets) {
        const auto name = name_now(sheet);
        if (!name) continue;
        const auto [named, is_first] = last_to_call.try_emplace(*name, id);
        if (!is_first && entry.sheets.at(named->second).last_call < sheet.last_call) named->second = id;
    }
    return last_to_call;
}

}  // namespace

WorkbookId WorkbookTable::workbook_for_caller(const SheetName& name, SheetId sheet) {
    WorkbookEntry* entry = entry_for_caller(name.workbook, sheet);
    ++calls_;
    if (!entry) {
        // The entry is made whole before it joins the table, so that a failure to allocate leaves the table as it was.
        WorkbookEntry made{
            .id = last_id_ + 1, .name = name.workbook, .sheets = {{sheet, {.name = name.sheet, .last_call = calls_}}}};
        entries_.push_back(std::move(made));
        ++last_id_;
        browser_revision_.bump();
        return entries_.back().id;
    }
    const auto [recorded, is_new] = entry->sheets.try_emplace(sheet);
    recorded->second.last_call = calls_;
    if (is_new || recorded->second.name != name.sheet || entry->name != name.workbook) {
        entry->name = name.workbook;
        recorded->second.name = name.sheet;
        browser_revision_.bump();
    }
    return entry->id;
}

WorkbookEntry* WorkbookTable::entry_for_caller(std::string_view name, SheetId sheet) {
    // The entry is looked for by the sheet's id first: after Save As, the name that an entry still has may be another
    // workbook's.
    const auto has_sheet = [&](const WorkbookEntry& entry) { return !entry.closing && entry.sheets.contains(sheet); };
    if (const auto found = std::ranges::find_if(entries_, has_sheet); found != entries_.end()) return &*found;
    if (const auto found = std::ranges::find_if(entries_, named(name)); found != entries_.end()) return &*found;
    return nullptr;
}

const WorkbookEntry* WorkbookTable::find(std::string_view name) const {
    const auto found = std::ranges::find_if(entries_, named(name));
    return found == entries_.end() ? nullptr : &*found;
}

std::optional<std::string> WorkbookTable::sheet_name(SheetId sheet) const {
    for (const WorkbookEntry& entry : entries_)
        if (const auto found = entry.sheets.find(sheet); found != entry.sheets.end()) return found->second.name;
    return std::nullopt;
}

std::vector<SheetKey> WorkbookTable::sheet_keys(const SheetName& name) const {
    std::vector<SheetKey> keys;
    for (const WorkbookEntry& entry : entries_) {
        if (!equal_ignoring_case(entry.name, name.workbook)) continue;
        for (const auto& [id, sheet] : entry.sheets)
            if (sheet.name == name.sheet) keys.push_back({entry.id, id});
    }
    return keys;
}

std::vector<SheetKey> WorkbookTable::sheet_keys(const SheetName& name, automation::Identity identity) const {
    for (const WorkbookEntry& entry : entries_)
        for (const auto& [id, sheet] : entry.sheets)
            if (sheet.identity == identity) return {{entry.id, id}};
    std::vector<SheetKey> keys = sheet_keys(name);
    std::erase_if(keys, [&](const SheetKey& key) {
        const auto entry = std::ranges::find(entries_, key.workbook, &WorkbookEntry::id);
        return entry->sheets.at(key.sheet).identity.has_value();
    });
    return keys;
}

bool WorkbookTable::needs_reconciling() const {
    const auto has_identity = [](const auto& sheet) { return sheet.second.identity.has_value(); };
    return std::ranges::any_of(entries_, [&](const WorkbookEntry& entry) {
        return !entry.identity || !std::ranges::all_of(entry.sheets, has_identity) ||
               !shared_sheet_names(entry).empty();
    });
}

void WorkbookTable::mark_closing(const OpenWorkbook& workbook) {
    for (WorkbookEntry& entry : entries_) {
        if (!open_workbook_of(entry, std::span(&workbook, 1))) continue;
        entry.identity = workbook.identity;
        entry.closing = true;
    }
}

std::vector<WorkbookId> WorkbookTable::remove_stale(const OpenWorkbook& opened) {
    return remove_if([&](const WorkbookEntry& entry) {
        return entry.closing && (entry.identity == opened.identity || equal_ignoring_case(entry.name, opened.name));
    });
}

std::vector<WorkbookId> WorkbookTable::retain_open(std::span<const OpenWorkbook> open) {
    for (WorkbookEntry& entry : entries_) {
        const OpenWorkbook* workbook = open_workbook_of(entry, open);
        if (!workbook) continue;
        entry.identity = workbook->identity;
        entry.name = workbook->name;
        entry.closing = false;
    }
    return remove_if([&](const WorkbookEntry& entry) { return !open_workbook_of(entry, open); });
}

std::vector<SheetKey> WorkbookTable::retain_sheets(WorkbookId workbook, std::span<const OpenWorksheet> open,
                                                   std::span<const SheetFoundByCells> found_by_cells) {
    std::vector<SheetKey> lost;
    const auto entry = std::ranges::find(entries_, workbook, &WorkbookEntry::id);
    if (entry == entries_.end()) return lost;
    take_identities_found_by_cells(*entry, found_by_cells, lost);
    // The worksheet that a sheet's identity finds, unless a call has named the sheet otherwise since, while that
    // worksheet has kept the name that it had then: the identity was found by a name that the sheet had already given
    // up, and is another sheet's.
    const auto worksheet_of = [&](const RecordedSheet& sheet) -> const OpenWorksheet* {
        const auto found = std::ranges::find(open, *sheet.identity, &OpenWorksheet::identity);
        if (found == open.end() || (found->name == sheet.worksheet_name && found->name != sheet.name)) return nullptr;
        return &*found;
    };
    // The name of the worksheet that a sheet's identity finds, or else its recorded one.
    const auto name_now = [&](const RecordedSheet& sheet) -> std::optional<std::string_view> {
        if (!sheet.identity) return sheet.name;
        const OpenWorksheet* found = worksheet_of(sheet);
        return found ? std::optional<std::string_view>(found->name) : std::nullopt;
    };
    // Of sheets that have one name now, only the one that called last can be open under it: the others' ids are gone,
    // as a reopening gives every sheet a new one, and one of them may even hold the open worksheet's identity, found
    // by its name.
    const std::map<std::string_view, SheetId> last_to_call = last_to_call_by_name(*entry, name_now);
    const auto is_outlived = [&](SheetId id, const RecordedSheet& sheet) {
        const auto name = name_now(sheet);
        return name && last_to_call.at(*name) != id;
    };
    const auto is_claimed = [&](const HeldIdentity& identity) {
        return std::ranges::any_of(entry->sheets, [&](const auto& sheet) {
            return sheet.second.identity == identity && worksheet_of(sheet.second) &&
                   !is_outlived(sheet.first, sheet.second);
        });
    };
    for (auto& [id, sheet] : entry->sheets) {
        if (is_outlived(id, sheet)) {
            lost.push_back({workbook, id});
            continue;
        }
        if (sheet.identity) {
            const OpenWorksheet* found = worksheet_of(sheet);
            if (!found) {
                lost.push_back({workbook, id});
                continue;
            }
            if (found->name != sheet.name) {
                sheet.name = found->name;
                browser_revision_.bump();
            }
            sheet.worksheet_name = found->name;
            continue;
        }
        const auto found = std::ranges::find(open, sheet.name, &OpenWorksheet::name);
        if (found == open.end() || is_claimed(found->identity)) {
            lost.push_back({workbook, id});
        } else {
            sheet.identity = found->identity;
            sheet.worksheet_name = found->name;
        }
    }
    for (const SheetKey& key : lost)
        entry->sheets.erase(key.sheet);
    return lost;
}

void WorkbookTable::note_worksheet_names(WorkbookId workbook, std::span<const OpenWorksheet> seen) {
    const auto entry = std::ranges::find(entries_, workbook, &WorkbookEntry::id);
    if (entry == entries_.end()) return;
    for (auto& [id, sheet] : entry->sheets) {
        if (!sheet.identity) continue;
        const auto found = std::ranges::find(seen, *sheet.identity, &OpenWorksheet::identity);
        if (found != seen.end()) sheet.worksheet_name = found->name;
    }
}

void WorkbookTable::remove_sheet(const SheetKey& key) {
    if (const auto entry = std::ranges::find(entries_, key.workbook, &WorkbookEntry::id); entry != entries_.end())
        entry->sheets.erase(key.sheet);
}

void WorkbookTable::clear() {
    entries_.clear();
}

void WorkbookTable::reset() {
    clear();
    last_id_ = 0;
}

std::vector<WorkbookId> WorkbookTable::remove_if(const std::function<bool(const WorkbookEntry&)>& is_gone) {
    std::vector<WorkbookId> removed;
    for (const WorkbookEntry& entry : entries_)
        if (is_gone(entry)) removed.push_back(entry.id);
    std::erase_if(entries_, is_gone);
    return removed;
}

}  // namespace dravik::addin
