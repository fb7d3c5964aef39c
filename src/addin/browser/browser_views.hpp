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

/// The most work, in the units of `BuildWork::flows`, that a view on Excel's main thread does before it answers:
/// building the curves that it shows or that its pricer asks for, with those that they are built on, and valuing its
/// trade. It is measured to leave every view that passes it within a tenth of a second; a worker builds larger curves.
inline constexpr std::size_t max_main_thread_work = 200'000;

/// The view that the query names, of the object that its handle names. A failure's text is for the user. With a bound,
/// a view refuses before anything is built when building the curves that it needs and valuing its trade would take more
/// work than that.
WorksheetResult<BrowserView> answer_browser_query(WorkbookRegistry& registry, const BrowserQuery& query,
                                                  std::optional<std::size_t> max_work = std::nullopt);

/// A curve's dated nodes, or yearly samples of one that has none, with their zero rates and the forwards between them.
WorksheetResult<BrowserView> curve_nodes_view(const YieldTermStructure& curve, std::string_view curve_text);

/// A row for each leaf of the value, labelled with the path to it: "a: b c" for the member "b_c" of the member "a".
/// Arrays are not taken apart.
void flatten_value(const std::string& prefix, const json::Value& value, std::vector<BrowserDetail>& rows);

/// The engine's "__browser" native: the handle, context and pricer of a query as texts that the engine has made this
/// worker's own, and then the query's JSON.
extern const WorksheetFunction browser_job;

}  // namespace dravik::addin
