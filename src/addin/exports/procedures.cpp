/*
 * Defines an exported C procedure for each line of inventory.inc. Each one gathers its separate
 * parameters into an array and hands them, with its function, to `call_procedure`.
 */
#include <array>

#include "addin/exports/procedure_frame.hpp"
#include "api/dravik.h"

// Excel passes each argument as a parameter of its own. With a type these declare the parameters, and without one
// they list them.
#define DRAVIK_EACH_0(type)
// With two parameters, the type `const XLOPER12*` gives `const XLOPER12* a1, const XLOPER12* a2`,
// and an empty type gives `a1, a2`.
#define DRAVIK_EACH_1(type) type a1
#define DRAVIK_EACH_2(type) DRAVIK_EACH_1(type), type a2
#define DRAVIK_EACH_3(type) DRAVIK_EACH_2(type), type a3
#define DRAVIK_EACH_4(type) DRAVIK_EACH_3(type), type a4
#define DRAVIK_EACH_5(type) DRAVIK_EACH_4(type), type a5
#define DRAVIK_EACH_6(type) DRAVIK_EACH_5(type), type a6
#define DRAVIK_EACH_7(type) DRAVIK_EACH_6(type), type a7
#define DRAVIK_EACH_8(type) DRAVIK_EACH_7(type), type a8
#define DRAVIK_EACH_9(type) DRAVIK_EACH_8(type), type a9
#define DRAVIK_EACH_10(type) DRAVIK_EACH_9(type), type a10
#define DRAVIK_EACH_11(type) DRAVIK_EACH_10(type), type a11
#define DRAVIK_EACH_12(type) DRAVIK_EACH_11(type), type a12
#define DRAVIK_EACH_13(type) DRAVIK_EACH_12(type), type a13
#define DRAVIK_EACH_14(type) DRAVIK_EACH_13(type), type a14
#define DRAVIK_EACH_15(type) DRAVIK_EACH_14(type), type a15
#define DRAVIK_EACH_16(type) DRAVIK_EACH_15(type), type a16
#define DRAVIK_EACH_17(type) DRAVIK_EACH_16(type), type a17
#define DRAVIK_EACH_18(type) DRAVIK_EACH_17(type), type a18
#define DRAVIK_EACH_19(type) DRAVIK_EACH_18(type), type a19

// The count is pasted into a macro name, so it must be a plain literal from 0 to 19. The `xl_`
// prefix must agree with `procedure_name` in registration.cpp, by which Excel looks the procedure
// up. The array is a temporary that lives until `call_procedure` returns.
#define DRAVIK_FUNCTION(name, count)                                                            \
    extern const WorksheetFunction name;                                                        \
    extern "C" DRAVIK_API XLOPER12* xl_##name(DRAVIK_EACH_##count(const XLOPER12*)) {           \
        return call_procedure(name, std::array<const XLOPER12*, count>{DRAVIK_EACH_##count()}); \
    }

namespace dravik::addin {

#include "addin/functions/inventory.inc"

}  // namespace dravik::addin
