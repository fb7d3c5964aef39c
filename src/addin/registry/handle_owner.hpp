#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "addin/registry/workbook_id.hpp"
#include "addin/xl/engine_value.hpp"

namespace dravik::addin {

/// The workbook whose object a handle of either sort names. None for a text that is no handle, and for an object
/// handle whose name no workbook qualifies.
std::optional<WorkbookId> owner_of_handle(std::string_view text);

/// Fails for the first handle among the values, arrays included, that names an object of another workbook. A cell
/// uses the objects of its own workbook only.
WorksheetResult<> refuse_other_workbooks_handles(std::span<const EngineValue> values, WorkbookId workbook);

}  // namespace dravik::addin
