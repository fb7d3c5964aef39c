#include "addin/lifecycle/reconciliation.hpp"

#include <algorithm>
#include <cstddef>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "addin/lifecycle/excel_objects.hpp"
#include "addin/lifecycle/recalculation.hpp"

namespace dravik::addin {
namespace {

std::map<SheetId, std::string> recorded_sheet_names(const WorkbookTable& table, WorkbookId id) {
    std::map<SheetId, std::string> names;
    const auto entries = table.entries();
    if (const auto entry = std::ranges::find(entries, id, &WorkbookEntry::id); entry != entries.end())
        for (const auto& [sheet, recorded] : entry->sheets)
            names.emplace(sheet, recorded.name);
    return names;
}

/// A rename moves every cell of the sheet, and with them the places that refusals name.
void note_renamed_sheets(Workbooks& workbooks, WorkbookId id, const std::map<SheetId, std::string>& names_before) {
    WorkbookRegistry* registry = workbooks.registries().find(id);
    if (!registry) return;
    for (const auto& [sheet, name] : recorded_sheet_names(workbooks.table(), id))
        if (const auto before = names_before.find(sheet); before != names_before.end() && before->second != name)
            registry->note_sheet_renamed(sheet);
}

/// Whether each sheet that the workbook records is still there under its recorded name, as the worksheets that the
/// table holds tell without a listing of the workbook's sheets. A sheet without an identity needs that listing.
bool sheets_as_recorded(const WorkbookEntry& entry) {
    // Copies, since Excel may call back, and so change the table, inside any automation call.
    std::vector<std::pair<HeldIdentity, std::string>> recorded;
    for (const auto& [id, sheet] : entry.sheets) {
        if (!sheet.identity) return false;
        recorded.emplace_back(*sheet.identity, sheet.name);
    }
    return std::ranges::all_of(recorded, [](const auto& sheet) {
        const auto name = sheet.first.object().get_text("Name");
        return name && *name == sheet.second;
    });
}

PlatformResult<> reconcile_sheets(Workbooks& workbooks, const AutomationObject& workbook,
                                  automation::Identity identity) {
    const auto entries = workbooks.table().entries();
    const auto entry = std::ranges::find(entries, identity, [](const WorkbookEntry& e) { return e.identity; });
    if (entry == entries.end()) return {};
    const WorkbookId id = entry->id;
    if (sheets_as_recorded(*entry)) return {};

    DRAVIK_TRY(const auto sheets, worksheets_of(workbook));
    const std::map<SheetId, std::string> names_before = recorded_sheet_names(workbooks.table(), id);
    const std::vector<SheetKey> lost = workbooks.table().retain_sheets(id, sheets);
    note_renamed_sheets(workbooks, id, names_before);
    if (lost.empty()) return {};
    for (const SheetKey& key : lost)
        workbooks.registries().workbook(id).forget_sheet(key.sheet);
    return mark_workbook_dirty(workbook);
}

}  // namespace

PlatformResult<Reconciliation> reconcile_workbooks(Workbooks& workbooks, const AutomationObject& application,
                                                   std::span<const automation::Identity> open_before) {
    DRAVIK_TRY(const auto items, items_of(application, "Workbooks"));
    std::vector<OpenWorkbook> open;
    for (const auto& item : items) {
        DRAVIK_TRY(open.emplace_back(), item.and_then(identify_workbook));
    }
    for (const WorkbookId closed : workbooks.table().retain_open(open))
        workbooks.registries().release_workbook(closed);

    Reconciliation found;
    for (std::size_t i = 0; i < open.size(); ++i) {
        // A workbook whose sheets cannot be listed keeps them until the next time.
        std::ignore = reconcile_sheets(workbooks, *items[i], open[i].identity);
        found.open.push_back(open[i].identity);
        if (std::ranges::find(open_before, open[i].identity) == open_before.end()) found.opened.push_back(*items[i]);
    }
    return found;
}

}  // namespace dravik::addin
