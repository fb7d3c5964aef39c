/*
 * Stores the objects of a workbook in slots found by key, with two indexes of the filled ones, by
 * revision and by group. slots_ owns the slots and the indexes hold plain pointers, so a build
 * must leave both indexes before its slot is emptied or destroyed. Cells count themselves in with
 * hold and out with release. Erasing an object destroys a slot that nobody holds, while a held one
 * stays, empty, for the next build.
 */
#include "addin/registry/object_table.hpp"

#include <algorithm>
#include <utility>

namespace dravik::addin {

ObjectTable::~ObjectTable() {
    // The links run both ways, and would keep the slots alive.
    for (const auto& [key, slot] : slots_) {
        slot->dependencies_.clear();
        slot->dependants_.clear();
    }
}

std::size_t ObjectTable::shed(std::size_t most) {
    // The indexes point into the slots, so they go before the first slot does, and size answers 0
    // from here on.
    by_revision_.clear();
    groups_.clear();
    std::size_t count = 0;
    for (auto slot = slots_.begin(); count < most && slot != slots_.end(); ++count) {
        // The links run both ways, and would keep the slots alive.
        slot->second->dependencies_.clear();
        slot->second->dependants_.clear();
        slot = slots_.erase(slot);
    }
    return count;
}

ObjectSlot* ObjectTable::find(std::string_view key) const {
    const auto found = slots_.find(key);
    return found != slots_.end() && found->second->record() ? found->second.get() : nullptr;
}

const ObjectSlot* ObjectTable::find_slot(std::string_view key) const {
    const auto found = slots_.find(key);
    return found == slots_.end() ? nullptr : found->second.get();
}

ObjectSlot* ObjectTable::find(const ObjectHandle& handle) const {
    const auto found = by_revision_.find(handle.revision);
    // The key must match as well as the revision. A handle of an older revision falls back to its
    // key and finds the present build, so a caller to whom that matters must compare the
    // revisions.
    return found != by_revision_.end() && found->second->key() == handle.key ? found->second : find(handle.key);
}

std::vector<const ObjectSlot*> ObjectTable::filled_slots() const {
    std::vector<const ObjectSlot*> filled;
    filled.reserve(size());
    for (const auto& [revision, slot] : by_revision_)
        filled.push_back(slot);
    return filled;
}

ObjectSlot& ObjectTable::put(std::string_view key, std::string_view name, ObjectRecord record,
                             std::span<const std::shared_ptr<ObjectSlot>> inputs) {
    ObjectSlot& slot = slot_of(key);
    // Every build of a key has its name, since the key is made from it.
    if (slot.name_.empty()) slot.name_ = name;
    // fill needs an empty slot, and the old revision and group can be taken out of the indexes
    // only while the old record is there to name them.
    vacate(slot);
    slot.fill(std::move(record), inputs);
    by_revision_.emplace(slot.record()->revision, &slot);
    if (const std::string& group = slot.record()->group; !group.empty()) groups_[group].insert(&slot);
    return slot;
}

void ObjectTable::erase(std::string_view key) {
    if (ObjectSlot* slot = find(key)) erase(*slot);
}

ObjectSlot& ObjectTable::slot_of(std::string_view key) {
    if (const auto found = slots_.find(key); found != slots_.end()) return *found->second;
    const auto slot = std::make_shared<ObjectSlot>(std::string(key));
    // The map's key views the slot's own text and not the argument, which may not live as long as
    // the table.
    slots_.emplace(slot->key(), slot);
    return *slot;
}

void ObjectTable::release(ObjectSlot& slot) {
    // Each release must answer one hold, since the count is unsigned and would wrap below 0. The
    // slot may be destroyed here.
    if (--slot.holders_ == 0) erase(slot);
}

void ObjectTable::give_up(ObjectSlot& slot, const CellId& cell, Names names) {
    if (slot.holder_ != cell || names == Names::KeptForAnEdit) return;
    slot.holder_.reset();
    // Vacated and not erased, so that the slot is still in place for the cells that hold it and
    // for their later release.
    if (names == Names::GivenUp) vacate(slot);
}

void ObjectTable::erase_unless_held(std::string_view key) {
    if (ObjectSlot* slot = find(key); slot && slot->holders_ == 0) erase(*slot);
}

std::vector<std::string> ObjectTable::handles_in_group(std::string_view group) const {
    std::vector<std::string> handles;
    if (const auto found = groups_.find(group); found != groups_.end())
        for (const ObjectSlot* member : found->second)
            handles.push_back(member->handle());
    // The set orders its members by address, which can differ from run to run.
    std::ranges::sort(handles);
    return handles;
}

void ObjectTable::vacate(ObjectSlot& slot) {
    if (!slot.record()) return;
    if (const auto group = groups_.find(slot.record()->group); group != groups_.end()) {
        group->second.erase(&slot);
        if (group->second.empty()) groups_.erase(group);
    }
    by_revision_.erase(slot.record()->revision);
    slot.vacate();
}

void ObjectTable::erase(ObjectSlot& slot) {
    vacate(slot);
    if (slot.holders_ == 0) slots_.erase(slots_.find(slot.key()));
}

}  // namespace dravik::addin
