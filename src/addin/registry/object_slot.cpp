/*
 * Fills and empties the slot of a key, and keeps the links between builds in both directions:
 * dependencies_ says what a build was made from, dependants_ what was made from it. fill enters
 * the new build with each of its inputs, and vacate follows dependants_ to mark what stood on the
 * one that leaves. A slot must be vacated before it is filled again. Links name a build by its
 * serial, so one to an earlier build is recognised and passed over.
 */
#include "addin/registry/object_slot.hpp"

#include <algorithm>
#include <functional>

#include "addin/registry/object_handle.hpp"
#include "dravik/core/fault.hpp"
#include "dravik/core/format.hpp"

namespace dravik::addin {

bool BuildLink::is_stored() const {
    const ObjectRecord* record = slot->record();
    return record && record->serial == serial;
}

bool BuildLink::is_current() const {
    return is_stored() && slot->has_current_inputs();
}

std::string ObjectSlot::handle() const {
    return format_handle(key_, record_.value().revision);
}

std::string ObjectSlot::description() const {
    const std::string_view kind = std::string_view(key_).substr(object_handle_prefix.size());
    return formatted("{} '{}'", kind.substr(0, kind.find(':')), name_);
}

const ObjectSlot& ObjectSlot::find_changed_dependency() const {
    // A stored dependency is older than its dependant, so the descent ends.
    for (const ObjectSlot* slot = this;;) {
        const auto& links = slot->dependencies_;
        if (const auto gone = std::ranges::find_if_not(links, &BuildLink::is_stored); gone != links.end())
            return *gone->slot;
        // With every direct input still stored, the change lies deeper, below an input that is
        // itself outdated.
        const auto outdated = std::ranges::find_if(links, [](const BuildLink& link) { return link.slot->outdated_; });
        ensure(outdated != links.end(), "an outdated object has a changed dependency");
        slot = outdated->slot.get();
    }
}

void ObjectSlot::fill(ObjectRecord record, std::span<const std::shared_ptr<ObjectSlot>> inputs) {
    std::vector<BuildLink> dependencies;
    dependencies.reserve(inputs.size());
    // An empty input has no build to link to. The slot itself is such an input when its own
    // earlier build was read, as that has been vacated by now.
    for (const auto& input : inputs)
        if (input->record_) dependencies.push_back({input, input->record_->serial});
    // Sorting puts equal serials side by side, as unique needs: 7, 3, 7 becomes 3, 7, with one
    // link for each build.
    std::ranges::sort(dependencies, {}, &BuildLink::serial);
    dependencies.erase(std::ranges::unique(dependencies, {}, &BuildLink::serial).begin(), dependencies.end());

    for (const BuildLink& dependency : dependencies)
        dependency.slot->add_dependant({shared_from_this(), record.serial});
    outdated_ = std::ranges::any_of(dependencies, [](const BuildLink& link) { return link.slot->outdated_; });
    dependencies_ = std::move(dependencies);
    record_ = std::move(record);
}

void ObjectSlot::vacate() {
    std::vector<BuildLink> affected = std::exchange(dependants_, {});
    while (!affected.empty()) {
        const BuildLink link = std::move(affected.back());
        affected.pop_back();
        // A build marked before is not followed again, as what stands on it was marked then or
        // when it was filled. With B built from A and C from B, vacating A marks B and then C.
        if (!link.is_stored() || std::exchange(link.slot->outdated_, true)) continue;
        affected.insert(affected.end(), link.slot->dependants_.begin(), link.slot->dependants_.end());
    }
    record_.reset();
    dependencies_.clear();
}

void ObjectSlot::add_dependant(BuildLink dependant) {
    if (dependants_.size() == dependants_.capacity()) {
        // Pruning only when full, and leaving as much room again, costs a constant for each link.
        std::erase_if(dependants_, std::not_fn(&BuildLink::is_stored));
        dependants_.reserve(2 * dependants_.size());
    }
    dependants_.push_back(std::move(dependant));
}

}  // namespace dravik::addin
