#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>

#include "host/formulas/value.hpp"

namespace dravik::host {

struct Printed {
    std::string_view reference;
    Grid grid;
    /// A range or a spill, even one of a single cell.
    bool is_range = false;
    /// By their places among the grid's values.
    std::map<std::size_t, std::string> messages;
};

/// For people: aligned columns, and each message beside its row.
std::string plain_form(const Printed& printed);

/// One line.
std::string json_form(const Printed& printed);

}  // namespace dravik::host
