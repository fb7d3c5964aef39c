/*
 * Keeps one cell's holds on object slots in step with what its formula used. `add` stamps a slot
 * with the present round, and `keep_this_round` drops the holds that lack the stamp, so
 * `begin_round` must come between two evaluations for the older one's keys to go. The table is
 * told only of changes, however many calls name a key.
 */
#include "addin/registry/cell_holdings.hpp"

#include <algorithm>
#include <utility>

namespace dravik::addin {

std::vector<const ObjectSlot*> CellHoldings::products() const {
    std::vector<const ObjectSlot*> products;
    for (const auto& [slot, holding] : holdings_)
        if (holding.produced_in != never) products.push_back(slot);
    return products;
}

void CellHoldings::leave_place(ObjectTable& objects, const CellId& from) const {
    for (const auto& [slot, holding] : holdings_)
        if (holding.produced_in != never) objects.stop_producing(*slot, from);
}

void CellHoldings::take_place(ObjectTable& objects, const CellId& to) const {
    for (const auto& [slot, holding] : holdings_)
        if (holding.produced_in != never) objects.begin_producing(*slot, to);
}

bool CellHoldings::add(ObjectTable& objects, const CellId& cell, std::string_view key, Use use) {
    ObjectSlot& slot = objects.slot_of(key);
    // A new entry starts with both stamps at `never`, and only then is the table's hold taken:
    // three reads of one key make one hold.
    const auto [entry, is_new] = holdings_.try_emplace(&slot);
    if (is_new) objects.hold(slot);
    entry->second.used_in = round_;
    if (use == Use::Read) return is_new;
    // The stamp is renewed in any case, but only the change from `never` reaches the table: a slot
    // produced in round 3 and again in round 4 gives false.
    if (std::exchange(entry->second.produced_in, round_) != never) return false;
    objects.begin_producing(slot, cell);
    return true;
}

CellHoldings::Change CellHoldings::keep_this_round(ObjectTable& objects, const CellId& cell, Names names) {
    Change change;
    for (auto entry = holdings_.begin(); entry != holdings_.end();) {
        auto& [slot, holding] = *entry;
        // In round 5, used_in 5 with produced_in 4 means that the cell now only reads the object,
        // so it stops producing it but keeps its hold.
        const bool stops_producing = holding.produced_in != round_ && holding.produced_in != never;
        if (stops_producing) objects.stop_producing(*slot, cell);
        if (holding.used_in != round_) {
            // Only what the cell no longer reads is given up: what it still reads, as a later call of its formula may,
            // stays its own.
            objects.give_up(*slot, cell, names);
            objects.release(*slot);
            // Erased last, as `slot` refers into the entry.
            entry = holdings_.erase(entry);
            change.released = true;
            continue;
        }
        if (stops_producing) {
            holding.produced_in = never;
            change.stopped_producing = true;
        }
        ++entry;
    }
    return change;
}

bool CellHoldings::release_all(ObjectTable& objects, const CellId& cell, Names names) {
    // No entry bears the new round's stamp, so all of them are dropped.
    begin_round();
    return keep_this_round(objects, cell, names).released;
}

void CellHoldings::stop_producing(ObjectTable& objects, const CellId& cell) {
    for (auto& [slot, holding] : holdings_)
        if (std::exchange(holding.produced_in, never) != never) objects.stop_producing(*slot, cell);
}

void CellHoldings::stop_producing(ObjectTable& objects, const CellId& cell, std::string_view key) {
    const auto found = std::ranges::find(holdings_, key, [](const auto& entry) { return entry.first->key(); });
    if (found != holdings_.end() && std::exchange(found->second.produced_in, never) != never)
        objects.stop_producing(*found->first, cell);
}

}  // namespace dravik::addin
