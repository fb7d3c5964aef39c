#include "addin/engine/inspection.hpp"

#include <set>

#include "addin/engine/bridge.hpp"

namespace dravik::addin {
namespace {

bool adds_curve(const EngineRequest& input) {
    return input.native == "vj_context_add_curve" || input.native == "vj_context_add_zero_curve" ||
           input.native == "vj_context_add_composite_curve";
}

BrowserObjectEntry entry_of(const EngineObject& object, Planner& planner) {
    const Definition& definition = object.definition;
    const auto commit = planner.commit(*definition.request);
    BrowserObjectEntry entry = *object.description;
    entry.name = formatted("result.{}", definition.serial);
    entry.handle = definition.handle;
    entry.revision = definition.serial;
    entry.current_inputs = commit && commit->built_on == definition.built_on;
    if (const CellId& cell = definition.request->site.cell; cell.sheet != 0) entry.locations = {BrowserCell::at(cell)};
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
    std::vector<BrowserObjectEntry> entries;
    for (const EngineObject* object : bridge.engine_objects.of_workbook(workbook))
        if (object->description) entries.push_back(entry_of(*object, bridge.planner));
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
