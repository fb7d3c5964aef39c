/*
 * Calls worksheet functions through the frame of the exported procedures and turns their answers
 * into engine values that a test can compare.
 */
#include "tests/addin/exports/procedure_calls.hpp"

#include "addin/exports/entry_points.hpp"
#include "addin/exports/procedure_frame.hpp"
#include "addin/xl/xl_value.hpp"
#include "tests/support/results.hpp"

namespace dravik::addin {

EngineValue take_answer(XLOPER12* answer) {
    auto value = EngineValue::from_worksheet(answer);
    // The value is read before this, because the answer may not be touched once it is freed.
    xlAutoFree12(answer);
    return must(std::move(value));
}

EngineValue call_through_frame(const WorksheetFunction& function, const std::vector<EngineValue>& arguments) {
    std::vector<XlValue> values;
    for (std::size_t i = 0; i < function.parameters.size(); ++i)
        values.push_back(i < arguments.size() && !arguments[i].is_missing() ? XlValue(arguments[i])
                                                                            : XlValue::missing());
    // The addresses point into values, which must not grow from here on and must outlive the call.
    std::vector<const XLOPER12*> addresses;
    for (const XlValue& value : values)
        addresses.push_back(value.get());
    return take_answer(call_procedure(function, addresses));
}

}  // namespace dravik::addin
