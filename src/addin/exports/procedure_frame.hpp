#pragma once

#include <span>

#include "addin/xl/worksheet_function.hpp"
#include "api/xloper.hpp"

namespace dravik::addin {

/// What every exported worksheet procedure does: it runs the function by its route and answers a value for
/// `xlAutoFree12`. Whatever the arguments, and whatever goes wrong, there is a value.
XLOPER12* call_procedure(const WorksheetFunction& function, std::span<const XLOPER12* const> arguments) noexcept;

/// #VALUE!, even when there is no memory left for it.
XLOPER12* answer_after_fault() noexcept;

}  // namespace dravik::addin
