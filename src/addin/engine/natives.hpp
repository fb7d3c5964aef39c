#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "addin/engine/browser_records.hpp"
#include "addin/registry/workbook_registry.hpp"
#include "addin/xl/worksheet_function.hpp"

namespace dravik::addin {

/// The internal names that the engine gives a meaning to.
namespace native {

inline constexpr std::string_view create_context = "vj_context_new";
/// A definition whose name begins so is an input of the context that its first argument names.
inline constexpr std::string_view context_input_prefix = "vj_context_add_";
inline constexpr std::string_view evaluate = "vj_evaluate";
inline constexpr std::string_view evaluate_range = "vj_evaluate_range";
/// Takes a query's handle, context and pricer, and then its JSON text.
inline constexpr std::string_view browser = "__browser";

}  // namespace native

struct PreparedMarket {
    /// Its market had to be put together, and was not found ready.
    bool assembled = false;
    /// How many curves, surfaces and other elements that market has built so far.
    std::function<std::uint64_t()> built_elements;
};

/// All the finance that the engine is given. It calls these on any of its threads, each with its own registry.
struct Natives {
    /// Found by their internal names.
    std::vector<const WorksheetFunction*> functions;

    /// Makes the context's handle stand for the market of exactly these inputs until it is prepared again, whatever
    /// other inputs the registry holds and whatever becomes of these. Called between calls, with the worker's own
    /// handles. When null, contexts need no preparing.
    WorksheetResult<PreparedMarket> (*prepare_context)(WorkbookRegistry& registry, std::string_view context,
                                                       std::span<const std::string> inputs) = nullptr;

    /// Fills what follows from the object alone. When null, an object is described by its kind.
    BrowserObjectEntry (*describe_object)(const StoredObject& object) = nullptr;

    /// Whether a request name asks for one number; fails for a name that is none. When null, every name does.
    WorksheetResult<bool> (*is_scalar_request)(std::string_view name) = nullptr;
};

}  // namespace dravik::addin
