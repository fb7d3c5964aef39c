/*
 * Lists the objects in the table with the cells that produce them and the handles of what they
 * were built on. Cells know their products but not the reverse, so that relation is turned round
 * first, and then each filled slot collects its cells. The result is sorted by name and then by
 * handle.
 */
#include "addin/registry/object_listing.hpp"

#include <algorithm>
#include <numeric>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "addin/registry/object_handle.hpp"

namespace dravik::addin {
namespace {

std::vector<std::string> dependency_handles(const ObjectSlot& slot, const ObjectTable& objects) {
    std::vector<std::string> handles;
    for (const BuildLink& dependency : slot.dependencies()) {
        // A dependency still in the table is shown by its present handle, whatever serial the link
        // recorded. Otherwise the handle is put together from that serial.
        const ObjectSlot* present = objects.find(dependency.slot->key());
        handles.push_back(present ? present->handle() : format_handle(dependency.slot->key(), dependency.serial));
    }
    // Sorted as text, so a revision 10 comes before a revision 9 of the same key.
    std::ranges::sort(handles);
    return handles;
}

}  // namespace

std::vector<ListedObject> list_objects(WorkbookId workbook, const ObjectTable& objects, const TrackedCells& cells) {
    std::unordered_map<const ObjectSlot*, std::vector<ProducingCell>> locations;
    for (const auto& [id, cell] : cells)
        for (const ObjectSlot* product : cell.holdings.products())
            locations[product].push_back({id, present_formula(cell).value_or("")});

    std::vector<ListedObject> unsorted;
    // The cells are moved out of the map, so each slot must come up only once. A slot that no cell
    // produces gets an empty list.
    for (const ObjectSlot* slot : objects.filled_slots())
        unsorted.push_back({.object = slot->record()->object,
                            .name = std::string(name_in_key(workbook, slot->key())),
                            .handle = slot->handle(),
                            .revision = slot->record()->revision,
                            .current_inputs = slot->has_current_inputs(),
                            .locations = std::move(locations[slot]),
                            .dependencies = dependency_handles(*slot, objects)});
    // Sorted by position, as a listed object is costly to move.
    std::vector<std::size_t> order(unsorted.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::ranges::sort(
        order, {}, [&](std::size_t position) { return std::tie(unsorted[position].name, unsorted[position].handle); });
    std::vector<ListedObject> listed;
    listed.reserve(unsorted.size());
    // Moving waits until the sort is over, as the sort reads names and handles in place. Names c,
    // a, b give the order 1, 2, 0.
    for (const std::size_t position : order)
        listed.push_back(std::move(unsorted[position]));
    return listed;
}

}  // namespace dravik::addin
