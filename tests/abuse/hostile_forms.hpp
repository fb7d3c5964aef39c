#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "host/formulas/value.hpp"

namespace dravik::addin {

/// What an argument is replaced by: an expression, or an operand that the formula takes from HOSTILE().
struct HostileArgument {
    std::string expression;
    std::optional<host::Operand> operand;
};

/// The argument as a valid call gives it, with what stands for it after its objects were built again.
struct ValidArgument {
    host::Operand value;
    /// The handle that the same cell showed before its object was rebuilt; empty for other arguments.
    std::string stale_handle;
    /// A handle of another kind of object; empty when the argument is no handle.
    std::string other_kind_handle;
};

struct HostileForm {
    std::string_view name;
    /// None where the form does not apply to the argument.
    std::optional<HostileArgument> (*make)(const ValidArgument& valid);
};

std::span<const HostileForm> hostile_forms();

/// A valid argument's handle, or empty.
std::string_view handle_in(const host::Operand& value);

}  // namespace dravik::addin
