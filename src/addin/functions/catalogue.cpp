/*
 * Expands inventory.inc twice, first to declare the functions and then to tabulate them, and sorts
 * the functions of such a table by name.
 */
#include "addin/functions/catalogue.hpp"

#include <algorithm>

namespace dravik::addin {

#define DRAVIK_FUNCTION(name, count) extern const WorksheetFunction name;
#include "addin/functions/inventory.inc"
#undef DRAVIK_FUNCTION

std::span<const InventoryEntry> inventory() {
    static constexpr InventoryEntry entries[]{
// A line `(vj_x, 2)` becomes `{"vj_x", 2, &vj_x}`. The count is compared with the real parameters
// only in `check_inventory`.
#define DRAVIK_FUNCTION(name, count) {#name, count, &name},
#include "addin/functions/inventory.inc"
#undef DRAVIK_FUNCTION
    };
    return entries;
}

std::vector<const WorksheetFunction*> catalogue(std::span<const InventoryEntry> entries) {
    // Pointers are sorted, so the functions and the inventory stay as they are.
    std::vector<const WorksheetFunction*> functions(entries.size());
    std::ranges::transform(entries, functions.begin(), &InventoryEntry::function);
    std::ranges::sort(functions, {}, &WorksheetFunction::name);
    return functions;
}

}  // namespace dravik::addin
