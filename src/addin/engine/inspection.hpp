#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "addin/engine/browser_records.hpp"
#include "addin/engine/engine.hpp"

// What the engine can tell of objects. None of it changes anything.
namespace dravik::addin {

/// None unless the text is the handle of one of the engine's objects.
std::optional<std::string> object_kind_of(Engine& engine, std::string_view handle);

/// Oldest first, and complete but for the sheet names and formulas of their locations. The locations are the cells
/// whose jobs have the object as their value, in order.
std::vector<BrowserObjectEntry> engine_objects_of_workbook(Engine& engine, WorkbookId workbook);

/// None of the context's input cells has failed, and it is not held back.
bool is_context_settled(Engine& engine, std::string_view context);

/// The market indices, as they were typed, of the context's curve inputs: in byte order, each once.
std::vector<std::string> context_curves(Engine& engine, std::string_view context);

}  // namespace dravik::addin
