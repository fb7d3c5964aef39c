/*
 * Gathers what one workbook holds into a single record and writes that record as JSON. The
 * registry's objects are described and sorted first, and contexts among them are completed from
 * the engine; the objects that engine jobs built are appended after them. Sheet names are filled
 * in last, in one pass over diagnostics and locations, because the earlier steps know sheets only
 * by id. The pointers to the workbook and its registry are used through the whole of
 * `snapshot_workbook`, so both have to stay in place until it returns.
 */
#include "addin/browser/snapshot.hpp"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <numeric>
#include <tuple>
#include <utility>
#include <vector>

#include "addin/browser/object_description.hpp"
#include "addin/engine/inspection.hpp"
#include "dravik/core/json/to_text.hpp"

namespace dravik::addin {
namespace {

// Compared with an entry's kind to find the contexts, so it has to equal the kind name that their
// stored objects report.
constexpr std::string_view context_kind = "PricingContext";

// A sheet that the workbook's table does not know gives an empty name, not a failure.
std::string sheet_name(const WorkbookEntry& workbook, SheetId sheet) {
    const auto found = workbook.sheets.find(sheet);
    return found == workbook.sheets.end() ? "" : found->second.name;
}

/// Locations count from 1, as Excel does, and were made from cells.
CellId cell_of(const BrowserCell& location) {
    return {location.sheet_id, static_cast<std::int32_t>(location.row - 1),
            static_cast<std::int32_t>(location.column - 1)};
}

// Takes the listing by value so that its strings can be moved out. The locations get their cell
// and formula here, but no sheet name yet.
BrowserObjectEntry entry_of(ListedObject listed) {
    BrowserObjectEntry entry = describe_object(listed.object);
    entry.name = std::move(listed.name);
    entry.handle = std::move(listed.handle);
    entry.revision = listed.revision;
    entry.current_inputs = listed.current_inputs;
    for (ProducingCell& location : listed.locations) {
        BrowserCell cell = BrowserCell::at(location.cell);
        cell.formula = std::move(location.formula);
        entry.locations.push_back(std::move(cell));
    }
    std::ranges::stable_sort(entry.locations, {},
                             [](const BrowserCell& cell) { return std::tie(cell.sheet_id, cell.row, cell.column); });
    entry.dependencies = std::move(listed.dependencies);
    return entry;
}

/// A context's curves may come from engine-routed inputs, which the main thread has not built.
void add_engine_inputs(BrowserObjectEntry& entry, Engine& engine) {
    // The entry already has the curves that follow from the object. The engine's are added to
    // them, and sorting again before `unique` keeps the list in order with each curve once.
    std::vector<std::string>& curves = entry.curves;
    std::ranges::move(context_curves(engine, entry.handle), std::back_inserter(curves));
    std::ranges::stable_sort(curves);
    curves.erase(std::ranges::unique(curves).begin(), curves.end());
    // The inputs count as current only if the registry and the engine both say so; the engine is
    // not asked once the registry has said no.
    entry.current_inputs = entry.current_inputs && is_context_settled(engine, entry.handle);
}

std::vector<BrowserObjectEntry> registry_objects(const WorkbookRegistry& registry, Engine& engine) {
    std::vector<ListedObject> listing = registry.object_locations();
    std::vector<BrowserObjectEntry> described;
    described.reserve(listing.size());
    for (ListedObject& listed : listing)
        described.push_back(entry_of(std::move(listed)));
    // Sorted by position, as an entry is costly to move.
    std::vector<std::size_t> order(described.size());
    // Holds positions, not entries: if the entries at 0, 1 and 2 have the families "Trades",
    // "Instruments" and "Results", the sort turns 0, 1, 2 into 1, 2, 0.
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::ranges::stable_sort(order, {}, [&](std::size_t position) {
        const BrowserObjectEntry& entry = described[position];
        return std::tie(entry.family, entry.name, entry.handle);
    });
    std::vector<BrowserObjectEntry> entries;
    entries.reserve(described.size());
    // Each position occurs once in the order, so no entry is moved from twice.
    for (const std::size_t position : order)
        entries.push_back(std::move(described[position]));
    // Runs after the sort, which it cannot upset: it changes curves and the state of the inputs,
    // not the family, name or handle.
    for (BrowserObjectEntry& entry : entries)
        if (entry.kind == context_kind) add_engine_inputs(entry, engine);
    return entries;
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
    write_member(writer, "objects", snapshot.objects);
    write_member(writer, "error", snapshot.error);
    // The member is left out when there are no diagnostics, so a reader has to take its absence as
    // none.
    if (!snapshot.diagnostics.empty()) write_member(writer, "diagnostics", snapshot.diagnostics);
    writer.end_object();
}

BrowserSnapshot snapshot_workbook(Workbooks& workbooks, Engine& engine, std::string name) {
    BrowserSnapshot snapshot{.workbook = std::move(name)};
    // The lookup reads the snapshot's copy, since the parameter has been moved from.
    const WorkbookEntry* workbook = workbooks.table().find(snapshot.workbook);
    if (!workbook) return snapshot;
    // A known workbook may have no registry. Its engine objects are still listed then, with their
    // formulas as the engine gave them.
    const WorkbookRegistry* registry = workbooks.registries().find(workbook->id);
    if (registry) {
        snapshot.objects = registry_objects(*registry, engine);
        // Cells count from 0 and diagnostics from 1, so the cell at row 4, column 2 is reported as
        // row 5, column 3. The row and column are widened before the addition.
        for (auto& [cell, message] : registry->cells().diagnostics())
            snapshot.diagnostics.push_back(
                {cell.sheet, "", std::int64_t{cell.row} + 1, std::int64_t{cell.column} + 1, std::move(message)});
        std::ranges::stable_sort(snapshot.diagnostics, {}, [](const BrowserDiagnostic& diagnostic) {
            return std::tie(diagnostic.sheet_id, diagnostic.row, diagnostic.column);
        });
    }
    std::vector<BrowserObjectEntry> engine_objects = engine_objects_of_workbook(engine, workbook->id);
    // The cells that hold them are tracked as every calling cell is, and the registry knows what they hold now.
    if (registry)
        for (BrowserObjectEntry& entry : engine_objects)
            for (BrowserCell& cell : entry.locations)
                cell.formula = registry->cells().present_formula(cell_of(cell)).value_or("");
    std::ranges::move(engine_objects, std::back_inserter(snapshot.objects));

    for (BrowserDiagnostic& diagnostic : snapshot.diagnostics)
        diagnostic.sheet = sheet_name(*workbook, diagnostic.sheet_id);
    for (BrowserObjectEntry& entry : snapshot.objects)
        for (BrowserCell& cell : entry.locations)
            cell.sheet = sheet_name(*workbook, cell.sheet_id);
    return snapshot;
}

}  // namespace dravik::addin
