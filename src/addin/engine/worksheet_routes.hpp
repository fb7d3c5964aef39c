#pragma once

#include <functional>
#include <span>
#include <string>

#include "addin/engine/engine.hpp"
#include "addin/registry/workbook_registry.hpp"
#include "addin/xl/worksheet_function.hpp"

// The two ways of a worksheet call that has a cell. The registry is the calling workbook's, with the call begun.
namespace dravik::addin {

using ExcelArguments = std::span<const XLOPER12* const>;

enum class Subscription : std::uint8_t { Unavailable, Pending, Standing };

using Subscribe = std::function<Subscription(const std::string& topic)>;

/// Calls the companion's worksheet function, through Excel and for the calling cell.
Subscription subscribe_through_excel(const std::string& topic);

/// Leaves a job for the call, or finds the one that the cell left before, and answers its value: #N/A while there is
/// none that is current. An error among the arguments is the answer, unless it is #N/A.
Answer evaluate_via_engine(Engine& engine, const WorksheetFunction& function, ExcelArguments arguments,
                           WorkbookRegistry& registry, const Subscribe& subscribe = subscribe_through_excel);

/// Runs the body here, and tells the engine how to build what it has stored.
Answer run_definition_call(Engine& engine, const WorksheetFunction& function, ExcelArguments arguments,
                           WorkbookRegistry& registry);

/// After either: sets the cell's diagnostic, and tells the engine of a failure.
void record_call_outcome(Engine& engine, const WorksheetFunction& function, const Answer& answer,
                         WorkbookRegistry& registry);

}  // namespace dravik::addin
