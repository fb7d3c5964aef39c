/*
 * Builds object keys and handles and takes them apart again. A key is prefix, kind and qualified
 * name, and a handle is a key with a revision after one more colon. Both directions rest on names
 * without a colon, which `validate_object_name` ensures, and on one spelling of the workbook's
 * qualifier.
 */
#include "addin/registry/object_handle.hpp"

#include <cstddef>

#include "dravik/core/text.hpp"
#include "dravik/core/utf16.hpp"

namespace dravik::addin {
namespace {

constexpr std::size_t longest_name = 128;
constexpr std::size_t absent = std::string_view::npos;

// In VJObject:Curve:w3~usd:7 the kind starts at 9 and the name at 15, and the colon at 21 ends
// both name and key. All that follows must be the revision, which is never 0.
std::optional<ObjectHandle> fields_of(std::string_view text) {
    if (!text.starts_with(object_handle_prefix)) return std::nullopt;
    const std::size_t kind_start = object_handle_prefix.size();
    const std::size_t kind_end = text.find(':', kind_start);
    if (kind_end == absent || kind_end == kind_start) return std::nullopt;
    const std::size_t name_start = kind_end + 1;
    const std::size_t name_end = text.find(':', name_start);
    if (name_end == absent || name_end == name_start) return std::nullopt;
    const auto revision = parse_integer<std::uint64_t>(text.substr(name_end + 1));
    if (!revision || *revision == 0) return std::nullopt;
    return ObjectHandle{.key = text.substr(0, name_end),
                        .kind = text.substr(kind_start, kind_end - kind_start),
                        .name = text.substr(name_start, name_end - name_start),
                        .revision = *revision};
}

// Workbook 0 adds nothing, so its names stand bare in their keys.
std::string qualifier(WorkbookId workbook) {
    return workbook == 0 ? "" : formatted("w{}~", workbook);
}

}  // namespace

WorksheetResult<ObjectHandle> ObjectHandle::parse(std::string_view text) {
    if (const auto handle = fields_of(text)) return *handle;
    return refuse("invalid object handle '{}'; expected VJObject:<type>:<name>:<revision>", text);
}

WorksheetResult<std::string_view> validate_object_name(std::string_view name) {
    // Trimmed first, so that a name of white space alone counts as empty. The result is a view
    // into the caller's text, and the length is measured without the qualifier.
    name = trim(name);
    if (name.empty() || name.find(':') != absent || utf16_length(name) > longest_name)
        return refuse(
            "invalid object name '{}'; names must be non-empty, at most {} UTF-16 units, and cannot contain ':'", name,
            longest_name);
    return name;
}

std::string object_key(WorkbookId workbook, std::string_view kind, std::string_view name) {
    return formatted("{}{}:{}{}", object_handle_prefix, kind, qualifier(workbook), name);
}

std::string_view name_in_key(WorkbookId workbook, std::string_view key) {
    // The qualifier is skipped by its length and not compared, so the workbook must be the one
    // that the key was made for. For workbook 3, w3~usd loses three characters and gives usd.
    return key.substr(key.rfind(':') + 1 + qualifier(workbook).size());
}

std::optional<WorkbookId> qualifying_workbook(std::string_view name) {
    const std::size_t end = name.find('~');
    if (!name.starts_with('w') || end == absent) return std::nullopt;
    const auto workbook = parse_integer<WorkbookId>(name.substr(1, end - 1));
    // Only the form that `qualifier` writes: no sign, no leading zero, and never workbook 0.
    if (!workbook || qualifier(*workbook) != name.substr(0, end + 1)) return std::nullopt;
    return workbook;
}

std::string format_handle(std::string_view key, std::uint64_t revision) {
    return formatted("{}:{}", key, revision);
}

}  // namespace dravik::addin
