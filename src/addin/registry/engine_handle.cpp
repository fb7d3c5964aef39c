/*
 * Turns an engine handle's text into its three fields and back, with the fields found by the first
 * and the last colon after the prefix.
 */
#include "addin/registry/engine_handle.hpp"

#include <cstddef>

#include "dravik/core/format.hpp"
#include "dravik/core/text.hpp"

namespace dravik::addin {

std::optional<EngineHandle> EngineHandle::parse(std::string_view text) {
    if (!text.starts_with(engine_handle_prefix)) return std::nullopt;
    text.remove_prefix(engine_handle_prefix.size());
    const std::size_t kind_end = text.find(':');
    const std::size_t workbook_end = text.rfind(':');
    // For SwapTrade:3:41 the colons are at 9 and 11. With one colon both searches meet at it, and
    // with none both give npos, so equality covers both cases.
    if (kind_end == 0 || kind_end == workbook_end) return std::nullopt;
    const auto workbook = parse_integer<WorkbookId>(text.substr(kind_end + 1, workbook_end - kind_end - 1));
    const auto dispatch = parse_integer<std::uint64_t>(text.substr(workbook_end + 1));
    if (!workbook || !dispatch) return std::nullopt;
    return EngineHandle{text.substr(0, kind_end), *workbook, *dispatch};
}

std::string to_string(const EngineHandle& handle) {
    return formatted("{}{}:{}:{}", engine_handle_prefix, handle.kind, handle.workbook, handle.dispatch);
}

}  // namespace dravik::addin
