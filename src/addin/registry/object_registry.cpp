/*
 * Picks the workbook's registry that a cell, a handle or an id belongs to, and joins the answers
 * of several: counts are added up, yes-or-no questions end at the first yes, and a sweep visits
 * each registry. The registries are made by workbook, where find answers null, and share one
 * browser revision and one observer. A closed workbook leaves through release_workbook into
 * leftovers_, to be destroyed in shares, whereas reset destroys everything at once.
 */
#include "addin/registry/object_registry.hpp"

#include <algorithm>
#include <utility>

namespace dravik::addin {

WorkbookRegistry& ObjectRegistry::workbook(WorkbookId id) {
    // The first id is the map's key; the other arguments go to the constructor, which runs only
    // when the key is new.
    return workbooks_.try_emplace(id, id, browser_revision_, observer_).first->second;
}

WorkbookRegistry* ObjectRegistry::find(WorkbookId id) {
    const auto found = workbooks_.find(id);
    return found == workbooks_.end() ? nullptr : &found->second;
}

std::size_t ObjectRegistry::object_count() const {
    std::size_t count = 0;
    for (const auto& [id, registry] : workbooks_)
        count += registry.object_count();
    return count;
}

bool ObjectRegistry::resolves(std::string_view handle) const {
    return std::ranges::any_of(workbooks_, [&](const auto& entry) { return entry.second.resolve(handle).has_value(); });
}

void ObjectRegistry::note_formula_shown(const CellId& cell, std::string_view formula) {
    // Sheets are Excel's across all workbooks, so only one tracks the cell.
    for (auto& [id, registry] : workbooks_)
        if (registry.cells().note_formula_shown(cell, formula)) return;
}

bool ObjectRegistry::tracks_call() const {
    return std::ranges::any_of(workbooks_, [](const auto& entry) { return entry.second.current_call() != nullptr; });
}

bool ObjectRegistry::sweep() {
    bool released = false;
    // Joined with |= and not ||, since a short circuit would leave the workbooks after the first
    // release unswept.
    for (auto& [id, registry] : workbooks_)
        released |= registry.sweep();
    return released;
}

bool ObjectRegistry::awaits_sweep() const {
    return std::ranges::any_of(workbooks_, [](const auto& entry) { return entry.second.cells().awaits_sweep(); });
}

std::vector<WorkbookId> ObjectRegistry::workbooks_due_for_recalculation(bool companion_attached) const {
    std::vector<WorkbookId> due;
    for (const auto& [id, workbook] : workbooks_)
        if (!workbook.sheets_due_for_recalculation(companion_attached).empty()) due.push_back(id);
    return due;
}

void ObjectRegistry::release_workbook(WorkbookId id) {
    // What the workbooks released before left may be more than may wait, when they closed faster than the passes shed.
    leftovers_.shed_to_bound();
    // The observer is told while the registry is still in workbooks_ and can be read. The
    // extraction then hands over the whole node, so the registry is neither copied nor destroyed
    // here.
    observer_.on_workbook_released(id, leftovers_);
    browser_revision_.bump();
    if (auto released = workbooks_.extract(id)) leftovers_.add(Released{std::move(released)});
}

void ObjectRegistry::reset() {
    observer_.on_registries_reset();
    browser_revision_.bump();
    workbooks_.clear();
    leftovers_.clear();
}

}  // namespace dravik::addin
