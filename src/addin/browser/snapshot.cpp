#include "addin/browser/snapshot.hpp"

#include <tuple>

#include "dravik/core/json/to_text.hpp"

namespace dravik::addin {
namespace {

std::string sheet_name(const WorkbookEntry& workbook, SheetId sheet) {
    const auto found = workbook.sheets.find(sheet);
    return found == workbook.sheets.end() ? "" : found->second;
}

}  // namespace

constexpr auto describe(Type<BrowserDiagnostic>) {
    using Diagnostic = BrowserDiagnostic;
    return strict_record("BrowserDiagnostic", field("sheet_id", &Diagnostic::sheet_id),
                         field("sheet", &Diagnostic::sheet), field("row", &Diagnostic::row),
                         field("column", &Diagnostic::column), field("message", &Diagnostic::message));
}

void write_json(json::Writer& writer, const BrowserSnapshot& snapshot) {
    writer.begin_object();
    write_member(writer, "workbook", snapshot.workbook);
    write_member(writer, "objects", std::tuple());
    write_member(writer, "error", snapshot.error);
    if (!snapshot.diagnostics.empty()) write_member(writer, "diagnostics", snapshot.diagnostics);
    writer.end_object();
}

BrowserSnapshot snapshot_workbook(Workbooks& workbooks, std::string name) {
    BrowserSnapshot snapshot{.workbook = std::move(name)};
    const WorkbookEntry* workbook = workbooks.table().find(snapshot.workbook);
    const WorkbookRegistry* registry = workbook ? workbooks.registries().find(workbook->id) : nullptr;
    if (!registry) return snapshot;
    for (auto& [cell, message] : registry->diagnostics())
        snapshot.diagnostics.push_back({cell.sheet, sheet_name(*workbook, cell.sheet), std::int64_t{cell.row} + 1,
                                        std::int64_t{cell.column} + 1, std::move(message)});
    return snapshot;
}

}  // namespace dravik::addin
