#include "addin/registry/engine_handle.hpp"

#include "dravik/core/format.hpp"
#include "dravik/core/text.hpp"

namespace dravik::addin {

std::optional<EngineHandle> EngineHandle::parse(std::string_view text) {
    if (!text.starts_with(engine_handle_prefix)) return std::nullopt;
    const auto fields = split(text.substr(engine_handle_prefix.size()), ':');
    if (fields.size() != 3 || fields[0].empty()) return std::nullopt;
    const auto workbook = parse_integer<WorkbookId>(fields[1]);
    const auto dispatch = parse_integer<std::uint64_t>(fields[2]);
    if (!workbook || !dispatch) return std::nullopt;
    return EngineHandle{fields[0], *workbook, *dispatch};
}

std::string to_string(const EngineHandle& handle) {
    return formatted("{}{}:{}:{}", engine_handle_prefix, handle.kind, handle.workbook, handle.dispatch);
}

}  // namespace dravik::addin
