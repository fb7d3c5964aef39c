#include "addin/engine/inspection.hpp"

#include <algorithm>
#include <map>
#include <set>
#include <span>
#include <string_view>
#include <vector>

#include "addin/engine/bridge.hpp"

namespace dravik::addin {
namespace {

bool adds_curve(const EngineRequest& input) {
    return input.native == "vj_context_add_curve" || input.native == "vj_context_add_zero_curve" ||
           input.native == "vj_context_add_composite_curve";
}

/// By handle, in order, the cells of the workbook whose jobs have an engine object as their value: those that hold it
/// now. Not the cell whose job built it, which Excel may have moved since, and whose job another cell may share.
std::map<std::string_view, std::vector<CellId>> holding_cells(const JobTable& jobs, WorkbookId workbook) {
    std::map<std::string_view, std::vector<CellId>> cells;
    for (const auto& [key, job] : jobs.all()) {
        const std::string* value = job.outcome() ? job.outcome()->value.text() : nullptr;
        if (!value || !key.has_cell() || key.workbook != workbook) continue;
        cells[*value].push_back(key.cell());
    }
    // The jobs lie by column within a sheet, and a cell may have several that hold the object.
    for (auto& [handle, holders] : cells) {
        std::ranges::sort(holders);
        holders.erase(std::ranges::unique(holders).begin(), holders.end());
    }
    return cells;
}

BrowserObjectEntry entry_of(const EngineObject& object, Planner& planner, std::span<const CellId> holders) {
    const Definition& definition = object.definition;
    const auto commit = planner.commit(*definition.request);
    BrowserObjectEntry entry = *object.description;
    entry.name = formatted("result.{}", definition.serial);
    entry.handle = definition.handle;
    entry.revision = definition.serial;
    entry.current_inputs = commit && commit->built_on == definition.built_on;
    for (const CellId& cell : holders)
        entry.locations.push_back(BrowserCell::at(cell));
    entry.dependencies = definition.request->handles;
    return entry;
}

}  // namespace

std::optional<std::string> object_kind_of(Engine& engine, std::string_view handle) {
    const EngineObject* object = engine.bridge().engine_objects.find(handle);
    if (!object || !object->description) return std::nullopt;
    return object->description->kind;
}

std::vector<BrowserObjectEntry> engine_objects_of_workbook(Engine& engine, WorkbookId workbook) {
    Bridge& bridge = engine.bridge();
    const auto holders = holding_cells(bridge.jobs, workbook);
    std::vector<BrowserObjectEntry> entries;
    for (const EngineObject* object : bridge.engine_objects.of_workbook(workbook)) {
        if (!object->description) continue;
        const auto held = holders.find(object->definition.handle);
        entries.push_back(entry_of(*object, bridge.planner,
                                   held == holders.end() ? std::span<const CellId>() : std::span(held->second)));
    }
    return entries;
}

bool is_context_settled(Engine& engine, std::string_view context) {
    return !engine.bridge().planner.blocking(context);
}

std::vector<std::string> context_curves(Engine& engine, std::string_view context) {
    std::set<std::string> indices;
    for (const Definition* input : engine.bridge().definitions.inputs_of(context)) {
        const std::vector<EngineValue>& arguments = input->request->arguments;
        if (adds_curve(*input->request) && arguments.size() > 1 && arguments[1].text())
            indices.insert(*arguments[1].text());
    }
    return {indices.begin(), indices.end()};
}

}  // namespace dravik::addin
