/*
 * Objects are kept under the serial that their handle carries, while uses of handles are counted
 * separately, by workbook and dispatch. A use whose count falls to zero is only queued in
 * `released_`; the object itself goes when `drop_unused` works through that queue. An object holds
 * uses of the handles in its own request from `add` until `erase`, so one that falls out of use
 * can take others with it. `release_workbook` goes round the counts and hands a closing workbook's
 * objects and uses to the caller.
 */
#include "addin/engine/plans/engine_objects.hpp"

#include <algorithm>
#include <utility>

#include "addin/registry/engine_handle.hpp"

namespace dravik::addin {

EngineObject* EngineObjects::find(std::string_view handle) {
    const auto parsed = EngineHandle::parse(handle);
    const auto found = parsed ? objects_.find(parsed->dispatch) : objects_.end();
    // The whole text is compared because a text can carry the dispatch of a known object and still
    // differ from its handle elsewhere, such as in the workbook.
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
    retain(object.definition.request->engine_objects);
    const std::uint64_t serial = object.definition.serial;
    objects_.emplace(serial, std::move(object));
}

void EngineObjects::retain(std::span<const std::string> handles) {
    for (const std::string& handle : handles)
        if (const auto parsed = EngineHandle::parse(handle)) {
            const EngineObjectUse use{parsed->workbook, parsed->dispatch};
            retain(std::span(&use, 1));
        }
}

void EngineObjects::release(std::span<const std::string> handles, WorkbookId closing) {
    for (const std::string& handle : handles)
        if (const auto parsed = EngineHandle::parse(handle)) {
            const EngineObjectUse use{parsed->workbook, parsed->dispatch};
            release(std::span(&use, 1), closing);
        }
}

void EngineObjects::retain(std::span<const EngineObjectUse> uses) {
    for (const EngineObjectUse& use : uses)
        ++uses_[use];
}

void EngineObjects::release(std::span<const EngineObjectUse> uses, WorkbookId closing) {
    for (const EngineObjectUse& use : uses) {
        if (closing != 0 && use.workbook == closing) continue;
        const auto counted = uses_.find(use);
        // A use that was never counted is ignored. A count of 2 falls to 1 and stays; a count of 1
        // falls to 0, and the use is erased and queued.
        if (counted == uses_.end() || --counted->second > 0) continue;
        uses_.erase(counted);
        released_.push_back(use);
    }
}

bool EngineObjects::drop_unused(const std::function<void(const EngineObject&)>& before_dropping) {
    const std::size_t size_before = size();
    // Erasing an object below can append to this queue, so the loop runs until it is empty instead
    // of iterating over it. If A alone used B, B is queued when A goes and is dropped in the same
    // call.
    while (!released_.empty()) {
        const EngineObjectUse use = released_.back();
        released_.pop_back();
        const auto found = objects_.find(use.dispatch);
        // A queued use may have been taken up again since, or may name a workbook that does not
        // own this dispatch. Neither may cost the object its place.
        if (found == objects_.end() || found->second.definition.request->site.workbook != use.workbook ||
            uses_.contains(use))
            continue;
        before_dropping(found->second);
        erase(found->first);
    }
    return size() != size_before;
}

EngineObjects::Erased EngineObjects::erase(std::uint64_t serial) {
    // The serial must be present, since an empty node has no `mapped()`. The extracted node keeps
    // the request alive while its handles are released.
    Erased erased = objects_.extract(serial);
    release(erased.mapped().definition.request->engine_objects);
    return erased;
}

EngineObjects::Released EngineObjects::release_workbook(WorkbookId workbook) {
    Released released;
    released.objects = split_off_if(
        objects_, [&](const auto& object) { return object.second.definition.request->site.workbook == workbook; });
    // The uses that its objects made of other workbooks' end with them, oldest first, as the handles are released.
    std::vector<const EngineObject*> leaving;
    leaving.reserve(released.objects.size());
    for (const auto& [serial, object] : released.objects)
        leaving.push_back(&object);
    std::ranges::sort(leaving, {}, [](const EngineObject* object) { return object->definition.serial; });
    for (const EngineObject* object : leaving)
        release(object->definition.request->engine_objects, workbook);
    released.uses = split_off_if(uses_, [&](const auto& entry) { return entry.first.workbook == workbook; });
    return released;
}

}  // namespace dravik::addin
