#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>

#include "host/workbooks/sheet.hpp"

namespace dravik::host {

using FunctionCaller = std::function<Operand(const std::string& function, std::span<const Operand> arguments)>;

/// From the values that the cells have now.
Operand evaluate(const Expression& expression, const FunctionCaller& call);

/// The cells that a reference stands for now; none when they are deleted, or when no formula is there to spill.
std::optional<Area> area_of(const Reference& reference);

}  // namespace dravik::host
