#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "addin/xl/worksheet_function.hpp"

namespace dravik::addin {

/// A line of inventory.inc: an exported procedure and the function that it calls.
struct InventoryEntry {
    std::string_view internal_name;
    std::size_t parameter_count;
    const WorksheetFunction* function;
};

std::span<const InventoryEntry> inventory();

/// The functions of an inventory, sorted by the bytes of their worksheet names.
std::vector<const WorksheetFunction*> catalogue(std::span<const InventoryEntry> entries = inventory());

}  // namespace dravik::addin
