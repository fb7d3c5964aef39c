#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "addin/registry/workbook_id.hpp"
#include "addin/xl/worksheet_error.hpp"

namespace dravik::addin {

inline constexpr std::string_view object_handle_prefix = "VJObject:";

/// The text that a cell shows for an object, VJObject:PricingContext:w3~usd:7, as views into that text.
struct ObjectHandle {
    /// All but the revision: what every build of the object has in common.
    std::string_view key;
    std::string_view kind;
    /// With the workbook's qualifier.
    std::string_view name;
    std::uint64_t revision;

    static WorksheetResult<ObjectHandle> parse(std::string_view text);
};

/// The name without the white space around it.
WorksheetResult<std::string_view> validate_object_name(std::string_view name);

std::string object_key(WorkbookId workbook, std::string_view kind, std::string_view name);

/// The name that `object_key` was given.
std::string_view name_in_key(WorkbookId workbook, std::string_view key);

/// The workbook that qualifies a name as `object_key` does, 3 for w3~ctx. None when the name has no qualifier.
std::optional<WorkbookId> qualifying_workbook(std::string_view name);

/// The text before its last colon: of a handle, the key.
inline std::string_view without_revision(std::string_view handle) {
    return handle.substr(0, handle.rfind(':'));
}

std::string format_handle(std::string_view key, std::uint64_t revision);

}  // namespace dravik::addin
