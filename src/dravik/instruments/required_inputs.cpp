/*
 * Stops at the first absent input in the caller's order, so later gaps stay unreported until it is
 * filled.
 */
#include "dravik/instruments/required_inputs.hpp"

namespace dravik {

Result<> check_required(std::initializer_list<RequiredInput> inputs) {
    for (const RequiredInput& input : inputs)
        if (!input.is_set) return fail::value_not_set("{}", input.label);
    return {};
}

}  // namespace dravik
