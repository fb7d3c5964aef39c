#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "addin/registry/workbook_id.hpp"

namespace dravik::addin {

inline constexpr std::string_view engine_handle_prefix = "VJEngine:";

/// The text that a cell shows for an object that lives on a worker, VJEngine:SwapTrade:3:41. No registry resolves it:
/// the engine puts the worker's own handle in its place before a body runs there.
struct EngineHandle {
    std::string_view kind;
    WorkbookId workbook;
    /// The number of the dispatch that built the object.
    std::uint64_t dispatch;

    /// Its kind is a view into the text.
    static std::optional<EngineHandle> parse(std::string_view text);
};

std::string to_string(const EngineHandle& handle);

}  // namespace dravik::addin
