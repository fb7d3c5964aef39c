#pragma once

#include <vector>

#include "addin/xl/worksheet_function.hpp"
#include "api/xloper.hpp"

namespace dravik::addin {

/// Reads a procedure's answer and frees it, as Excel does.
EngineValue take_answer(XLOPER12* answer);

/// Calls the function through the frame of the exported procedures. Arguments left out at the end are omitted ones.
EngineValue call_through_frame(const WorksheetFunction& function, const std::vector<EngineValue>& arguments);

}  // namespace dravik::addin
