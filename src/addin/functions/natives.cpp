/*
 * Bundles what the engine needs into one Natives value: the worksheet functions, plus callbacks
 * that prepare a market, describe an object and classify a request.
 */
#include "addin/functions/natives.hpp"

#include "addin/browser/browser_views.hpp"
#include "addin/browser/object_description.hpp"
#include "addin/contexts/evaluation/request_texts.hpp"
#include "addin/contexts/pricing_context.hpp"
#include "addin/functions/catalogue.hpp"

namespace dravik::addin {
namespace {

WorksheetResult<PreparedMarket> prepare_market(WorkbookRegistry& registry, std::string_view context,
                                               std::span<const std::string> inputs) {
    DRAVIK_TRY(const PreparedContext prepared, prepare_context(registry, context, inputs));
    // The lambda holds its own copy of the context handle, so it can be called after this function
    // has returned, and it asks for the built count anew on each call.
    return PreparedMarket{prepared.newly_assembled, [market = prepared.context] { return market->built_count(); }};
}

WorksheetResult<bool> is_scalar_request(std::string_view name) {
    DRAVIK_TRY(const RequestItem request, parse_request(name));
    return is_scalar(request);
}

}  // namespace

Natives engine_natives() {
    // This vector is a copy of its own, so the entry appended below does not show up in the
    // catalogue.
    std::vector<const WorksheetFunction*> functions = catalogue();
    // Not a worksheet function: the companion's requests about objects that live on the workers.
    functions.push_back(&browser_job);
    return {.functions = std::move(functions),
            .prepare_context = prepare_market,
            .describe_object = describe_object,
            .is_scalar_request = is_scalar_request};
}

}  // namespace dravik::addin
