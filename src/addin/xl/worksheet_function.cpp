/*
 * Guards the bodies of worksheet functions. Each call pairs the values with the declared
 * parameters by position, and the first value that its parameter doesn't admit ends the call
 * before the body runs. Engine natives take the same path, then have a failure reduced to a text.
 */
#include "addin/xl/worksheet_function.hpp"

#include <ranges>

#include "dravik/core/text.hpp"

namespace dravik::addin {
namespace {

bool admits(Takes takes, const EngineValue& value) {
    switch (takes) {
        case Takes::Text: return value.text();
        case Takes::Number: return value.number();
        case Takes::OptionalText: return value.text() || value.is_empty();
        case Takes::OptionalNumber: return value.number() || value.is_empty();
        case Takes::OptionalBoolean: return value.boolean() || value.is_empty();
        case Takes::Anything: break;
    }
    // Reached by `Takes::Anything`, so a body with such a parameter has to deal with error values
    // itself.
    return true;
}

}  // namespace

std::string Parameters::joined_names(std::string_view separator) const {
    return join(*this | std::views::transform(&Parameter::name), separator);
}

Answer WorksheetFunction::run(std::span<const EngineValue> values, WorkbookRegistry* registry) const {
    const Call call(parameters, values, registry);
    auto value = values.begin();
    for (const Parameter& parameter : parameters) {
        // An #N/A given for a text parameter comes back as #N/A from an engine function, but as
        // #VALUE! from a utility.
        if (!admits(parameter.takes, *value)) {
            // The utilities pass on an error only where they take a number.
            const bool passes_on = value->error() && (route != Route::Utility || parameter.takes == Takes::Number);
            return refuse_with(passes_on ? value->error()->code : xlerrValue);
        }
        ++value;
    }
    return body(call);
}

Result<EngineValue, std::string> WorksheetFunction::run_native(std::span<const EngineValue> values,
                                                               WorkbookRegistry& registry) const {
    // The refusals of `run` itself carry no message, so they come out as this fixed text and their
    // error code is dropped.
    return run(values, &registry).map_error([](const WorksheetError& error) {
        return error.message.value_or("invalid engine inputs");
    });
}

}  // namespace dravik::addin
