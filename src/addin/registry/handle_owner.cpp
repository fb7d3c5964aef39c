/*
 * Tells from a handle's text which workbook its object belongs to, and refuses a call's values
 * when one of them belongs elsewhere.
 */
#include "addin/registry/handle_owner.hpp"

#include <string>

#include "addin/registry/engine_handle.hpp"
#include "addin/registry/object_handle.hpp"

namespace dravik::addin {

std::optional<WorkbookId> owner_of_handle(std::string_view text) {
    if (const auto engine_handle = EngineHandle::parse(text)) return engine_handle->workbook;
    // Checked before parsing, since a failed parse formats a refusal, which ordinary text should
    // not cost.
    if (!text.starts_with(object_handle_prefix)) return std::nullopt;
    const auto object_handle = ObjectHandle::parse(text);
    return object_handle ? qualifying_workbook(object_handle->name) : std::nullopt;
}

WorksheetResult<> refuse_other_workbooks_handles(std::span<const EngineValue> values, WorkbookId workbook) {
    // Text without an owner passes: in workbook 3, VJObject:Curve:w4~usd:2 is refused, but
    // VJObject:Curve:usd:2 is not.
    for (const EngineValue& value : values)
        for (const EngineValue& cell : value.cells().stored())
            if (const std::string* text = cell.text())
                if (const auto owner = owner_of_handle(*text); owner && *owner != workbook)
                    return refuse(
                        "object handle '{}' belongs to another workbook; objects can be used only in the workbook "
                        "that built them",
                        *text);
    return {};
}

}  // namespace dravik::addin
