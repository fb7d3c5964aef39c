#include "dravik/pricers/sensitivities.hpp"

#include <bit>
#include <cstddef>
#include <functional>
#include <utility>

namespace dravik {

Sensitivities merge_duplicates(Sensitivities sensitivities) {
    // An open-addressed table of the entries kept so far. A node-based map would cost more than the valuation did.
    std::vector<Sensitivity*> slots(std::bit_ceil(2 * sensitivities.size()));
    const std::size_t mask = slots.size() - 1;

    auto kept_end = sensitivities.begin();
    for (Sensitivity& entry : sensitivities) {
        std::size_t slot = std::hash<std::string>()(entry.label) & mask;
        while (slots[slot] && slots[slot]->label != entry.label)
            slot = (slot + 1) & mask;
        if (slots[slot]) {
            slots[slot]->value += entry.value;
            continue;
        }
        if (&*kept_end != &entry) *kept_end = std::move(entry);
        slots[slot] = &*kept_end++;
    }
    sensitivities.erase(kept_end, sensitivities.end());
    return sensitivities;
}

}  // namespace dravik
