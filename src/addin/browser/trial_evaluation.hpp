#pragma once

#include <string_view>

#include "addin/engine/browser_query.hpp"
#include "addin/engine/browser_records.hpp"
#include "addin/registry/workbook_registry.hpp"
#include "dravik/pricers/evaluation_results.hpp"

namespace dravik::addin {

/// Prices the object with the query's context, pricer and request: a trade on its own terms, or an instrument held on
/// the query's trial terms. Nothing is stored.
WorksheetResult<BrowserView> trial_evaluation(WorkbookRegistry& registry, const StoredObject& object,
                                              const BrowserQuery& query);

/// The table of one request, "Value", "FairRate", "Cashflows" or "Sensitivities", out of the results.
WorksheetResult<BrowserView> pricing_results_view(const EvaluationResults& results, std::string_view request);

}  // namespace dravik::addin
