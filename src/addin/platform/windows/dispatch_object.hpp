#pragma once

#include "api/windows/com.hpp"

namespace dravik::addin {

/// Excel's IDispatch objects as late-bound objects, each holding a reference of its own.
extern const automation::ObjectMapping excel_objects;

}  // namespace dravik::addin
