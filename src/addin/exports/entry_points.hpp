#pragma once

#include "api/dravik.h"
#include "api/xloper.hpp"

// What Excel calls of every add-in.
namespace dravik::addin {

extern "C" {

/// 1 when the add-in is open, as it may have been already. 0, after a message box, leaves nothing behind.
DRAVIK_API int xlAutoOpen();

/// Always 1.
DRAVIK_API int xlAutoClose();

/// The add-in's name for the action 1, and #VALUE! for any other.
DRAVIK_API XLOPER12* xlAddInManagerInfo12(const XLOPER12* action);

/// Takes back a value that a procedure answered. Any thread.
DRAVIK_API void xlAutoFree12(XLOPER12* value);
}

}  // namespace dravik::addin
