#include "addin/lifecycle/reconciliation.hpp"

#include <algorithm>
#include <cstddef>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "addin/lifecycle/excel_objects.hpp"
#include "addin/lifecycle/formula_reader.hpp"
#include "addin/lifecycle/recalculation.hpp"

namespace dravik::addin {
namespace {

/// So many of a sheet's cells at most are looked for on a worksheet to tell whether it is the sheet: one is enough, and
/// a few may have been edited unheard.
constexpr std::size_t cells_that_identify_a_sheet = 8;

using CellFormula = std::pair<CellId, std::string>;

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
            registry->cells().note_sheet_renamed(sheet);
}

/// The worksheets of the sheets that the workbook records, where each is still there under its sheet's recorded name,
/// as the worksheets that the table holds tell without a listing of the workbook's sheets. A sheet without an identity
/// needs that listing.
std::optional<std::vector<OpenWorksheet>> sheets_as_recorded(const WorkbookEntry& entry) {
    // The recorded sheets are copied, since Excel may call back, and so change the table, inside any automation call.
    std::vector<OpenWorksheet> recorded;
    for (const auto& [id, sheet] : entry.sheets) {
        if (!sheet.identity) return std::nullopt;
        recorded.push_back({*sheet.identity, sheet.name});
    }
    const bool as_recorded = std::ranges::all_of(recorded, [](const OpenWorksheet& sheet) {
        const auto name = sheet.identity.object().get_text("Name");
        return name && *name == sheet.name;
    });
    return as_recorded ? std::optional(std::move(recorded)) : std::nullopt;
}

/// The sheet's first tracked cells whose formula their last call read.
std::vector<CellFormula> identifying_cells(const WorkbookRegistry& registry, SheetId sheet) {
    std::vector<CellFormula> cells;
    registry.cells().visit_formulas_from(CellId{.sheet = sheet},
                                         [&](const CellId& cell, const auto& formula, const auto&) {
                                             if (cell.sheet != sheet) return false;
                                             if (formula) cells.emplace_back(cell, *formula);
                                             return cells.size() < cells_that_identify_a_sheet;
                                         });
    return cells;
}

/// Whether the worksheet shows one of the cells' formulas at its place, or a formula there that Excel cannot show.
PlatformResult<bool> holds_any(const AutomationObject& worksheet, std::span<const CellFormula> cells,
                               KnownFormulaProperties& formula_properties) {
    // A call reads its formula as the formula bar showed it then, in R1C1 text where the workbook was in that
    // reference style, so a formula shown in either style is the cell's.
    DRAVIK_TRY(FormulaReader formulas, FormulaReader::of(worksheet, formula_properties));
    for (const auto& [cell, formula] : cells) {
        DRAVIK_TRY(const FormulaForms* forms, formulas.at(cell));
        if (is_unreadable(*forms)) return true;
        if (shown_text(*forms) && !has_another_formula(formula, *forms)) return true;
    }
    return false;
}

/// What the cells of the recorded sheets without an identity tell of the worksheets that hold them.
struct SheetsFoundByCells {
    std::vector<SheetFoundByCells> sheets;
    /// The worksheets that no recorded sheet takes, where a sheet's cells show neither on the worksheet of its name
    /// nor on any of them: the sheet may have been renamed and then had its cells moved too, as by rows inserted above
    /// them, all before a pass saw it. Pointers into the worksheets looked at.
    std::vector<const OpenWorksheet*> may_hold_moved;
};

/// The recorded sheets without an identity whose cells the worksheet of their recorded name does not show, each looked
/// for by its cells among the other worksheets that no recorded sheet has taken. A sheet takes a worksheet by its
/// identity, or by its name where the worksheet shows the sheet's cells or the sheet has none to show: so two sheets
/// whose names were swapped are told apart, and a copy is not taken for its original. A sheet whose cells no such
/// worksheet shows is left to be found by its name, as one whose cells were all moved or edited unheard is.
PlatformResult<SheetsFoundByCells> find_renamed_sheets(const WorkbookRegistry& registry, const WorkbookEntry& entry,
                                                       std::span<const OpenWorksheet> open,
                                                       KnownFormulaProperties& formula_properties) {
    struct Unfound {
        SheetId sheet;
        std::string name;
        std::vector<CellFormula> cells;
    };
    // The identities and the cells are copied, since Excel may call back, and so change the table and release the
    // registry, inside any automation call.
    std::vector<automation::Identity> taken;
    std::vector<Unfound> unfound;
    for (const auto& [sheet, recorded] : entry.sheets) {
        if (recorded.identity)
            taken.push_back(recorded.identity->value());
        else
            unfound.push_back({sheet, recorded.name, identifying_cells(registry, sheet)});
    }

    std::vector<Unfound> renamed;
    for (Unfound& sheet : unfound) {
        const auto namesake = std::ranges::find(open, sheet.name, &OpenWorksheet::name);
        bool found_by_name = sheet.cells.empty();
        if (!found_by_name && namesake != open.end()) {
            DRAVIK_TRY(found_by_name, holds_any(namesake->identity.object(), sheet.cells, formula_properties));
        }
        if (!found_by_name)
            renamed.push_back(std::move(sheet));
        else if (namesake != open.end())
            taken.push_back(namesake->identity.value());
    }

    SheetsFoundByCells found;
    for (const Unfound& sheet : renamed) {
        std::vector<const OpenWorksheet*> holders;
        std::vector<const OpenWorksheet*> others;
        for (const OpenWorksheet& worksheet : open) {
            if (worksheet.name == sheet.name || std::ranges::find(taken, worksheet.identity.value()) != taken.end())
                continue;
            others.push_back(&worksheet);
            DRAVIK_TRY(const bool holds, holds_any(worksheet.identity.object(), sheet.cells, formula_properties));
            if (holds) holders.push_back(&worksheet);
        }
        if (holders.empty()) {
            for (const OpenWorksheet* other : others)
                if (std::ranges::find(found.may_hold_moved, other) == found.may_hold_moved.end())
                    found.may_hold_moved.push_back(other);
            continue;
        }
        found.sheets.push_back(
            {sheet.sheet, sheet.name, holders.size() == 1 ? std::optional(holders.front()->identity) : std::nullopt});
    }
    return found;
}

PlatformResult<> reconcile_sheets(Workbooks& workbooks, const AutomationObject& workbook, automation::Identity identity,
                                  KnownFormulaProperties& formula_properties, bool may_calculate = true) {
    const auto entries = workbooks.table().entries();
    const auto entry = std::ranges::find(entries, identity, [](const WorkbookEntry& e) { return e.identity; });
    if (entry == entries.end()) return {};
    const WorkbookId id = entry->id;
    if (const auto seen = sheets_as_recorded(*entry)) {
        workbooks.table().note_worksheet_names(id, *seen);
        return {};
    }

    DRAVIK_TRY(const auto sheets, worksheets_of(workbook));
    const auto listed = std::ranges::find(workbooks.table().entries(), id, &WorkbookEntry::id);
    const WorkbookRegistry* registry = workbooks.registries().find(id);
    if (listed == workbooks.table().entries().end() || !registry) return {};
    DRAVIK_TRY(const auto found_by_cells, find_renamed_sheets(*registry, *listed, sheets, formula_properties));
    if (may_calculate && !found_by_cells.may_hold_moved.empty()) {
        // Taken by its name, the sheet would lose its cells to a worksheet that may only have taken that name, and the
        // cells that moved with the renamed one would wait for ever on what they held. Their calls tell the table the
        // name that their sheet has now, which the reconciliation then goes by; in manual mode they tell it at the
        // next calculation, and the cells of a sheet taken wrongly meanwhile are forgotten and calculated again then.
        for (const OpenWorksheet* worksheet : found_by_cells.may_hold_moved)
            std::ignore = mark_sheet_dirty_if_ours(worksheet->identity.object());
        return reconcile_sheets(workbooks, workbook, identity, formula_properties, false);
    }
    const std::map<SheetId, std::string> names_before = recorded_sheet_names(workbooks.table(), id);
    const std::vector<SheetKey> lost = workbooks.table().retain_sheets(id, sheets, found_by_cells.sheets);
    note_renamed_sheets(workbooks, id, names_before);
    if (lost.empty()) return {};
    for (const SheetKey& key : lost)
        workbooks.registries().workbook(id).forget_sheet(key.sheet);
    return mark_workbook_dirty(workbook);
}

}  // namespace

PlatformResult<Reconciliation> reconcile_workbooks(Workbooks& workbooks, const AutomationObject& application,
                                                   std::span<const automation::Identity> open_before,
                                                   KnownFormulaProperties& formula_properties) {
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
        std::ignore = reconcile_sheets(workbooks, *items[i], open[i].identity, formula_properties);
        found.open.push_back(open[i].identity);
        if (std::ranges::find(open_before, open[i].identity) == open_before.end()) found.opened.push_back(*items[i]);
    }
    return found;
}

}  // namespace dravik::addin
