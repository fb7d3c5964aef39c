#include "addin/engine/plans/engine_objects.hpp"

#include <algorithm>
#include <utility>

#include "addin/registry/engine_handle.hpp"

namespace dravik::addin {

EngineObject* EngineObjects::find(std::string_view handle) {
    const auto parsed = EngineHandle::parse(handle);
    const auto found = parsed ? objects_.find(parsed->dispatch) : objects_.end();
    return found != objects_.end() && found->second.definition.handle == handle ? &found->second : nullptr;
}

std::vector<EngineObject*> EngineObjects::of_workbook(WorkbookId workbook) {
    std::vector<EngineObject*> found;
    for (auto& [serial, object] : objects_)
        if (object.definition.request->site.workbook == workbook) found.push_back(&object);
    std::ranges::sort(found, {}, [](const EngineObject* object) { return object->definition.serial; });
    return found;
}

void EngineObjects::add(EngineObject object) {
    retain(object.definition.request->handles);
    const std::uint64_t serial = object.definition.serial;
    objects_.emplace(serial, std::move(object));
}

void EngineObjects::retain(std::span<const std::string> handles) {
    for (const std::string& handle : handles)
        if (const auto parsed = EngineHandle::parse(handle)) ++uses_[parsed->dispatch];
}

void EngineObjects::release(std::span<const std::string> handles) {
    for (const std::string& handle : handles) {
        const auto parsed = EngineHandle::parse(handle);
        const auto uses = parsed ? uses_.find(parsed->dispatch) : uses_.end();
        if (uses == uses_.end() || --uses->second > 0) continue;
        uses_.erase(uses);
        released_.push_back(parsed->dispatch);
    }
}

bool EngineObjects::drop_unused(const std::function<void(const EngineObject&)>& before_dropping) {
    const std::size_t size_before = size();
    while (!released_.empty()) {
        const auto found = objects_.find(released_.back());
        released_.pop_back();
        if (found == objects_.end() || uses_.contains(found->first)) continue;
        before_dropping(found->second);
        erase(found->first);
    }
    return size() != size_before;
}

std::vector<EngineObjects::Erased> EngineObjects::release_workbook(WorkbookId workbook) {
    std::vector<std::uint64_t> serials;
    for (const auto& [serial, object] : objects_)
        if (object.definition.request->site.workbook == workbook) serials.push_back(serial);
    // Oldest first, as the handles are released.
    std::ranges::sort(serials);
    std::vector<Erased> erased;
    erased.reserve(serials.size());
    for (const std::uint64_t serial : serials)
        erased.push_back(erase(serial));
    return erased;
}

EngineObjects::Erased EngineObjects::erase(std::uint64_t serial) {
    Erased erased = objects_.extract(serial);
    release(erased.mapped().definition.request->handles);
    return erased;
}

}  // namespace dravik::addin
