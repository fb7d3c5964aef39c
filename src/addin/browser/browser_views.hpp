#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "addin/engine/browser_query.hpp"
#include "addin/engine/browser_records.hpp"
#include "addin/registry/workbook_registry.hpp"
#include "addin/xl/worksheet_function.hpp"
#include "dravik/core/json/value.hpp"
#include "dravik/termstructures/yield_term_structure.hpp"

// The detail views of one object, on the thread whose registry holds it.
namespace dravik::addin {

/// What Excel's main thread bootstraps for a view before it answers: the quotes of the context's curves that are not
/// yet built and not quoted directly. Some 500 take a tenth of a second; a worker builds larger curves.
inline constexpr std::size_t max_main_thread_bootstrap_quotes = 500;

/// The view that the query names, of the object that its handle names. A failure's text is for the user. With a bound,
/// a view that needs its context's curves refuses at once when their bootstraps would take more quotes than that.
WorksheetResult<BrowserView> answer_browser_query(WorkbookRegistry& registry, const BrowserQuery& query,
                                                  std::optional<std::size_t> max_bootstrap_quotes = std::nullopt);

/// A curve's dated nodes, or yearly samples of one that has none, with their zero rates and the forwards between them.
WorksheetResult<BrowserView> curve_nodes_view(const YieldTermStructure& curve, std::string_view curve_text);

/// A row for each leaf of the value, labelled with the path to it: "a: b c" for the member "b_c" of the member "a".
/// Arrays are not taken apart.
void flatten_value(const std::string& prefix, const json::Value& value, std::vector<BrowserDetail>& rows);

/// The engine's "__browser" native: the handle, context and pricer of a query as texts that the engine has made this
/// worker's own, and then the query's JSON.
extern const WorksheetFunction browser_job;

}  // namespace dravik::addin
