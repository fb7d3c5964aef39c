#include "addin/functions/natives.hpp"

#include "addin/contexts/evaluation/request_texts.hpp"
#include "addin/contexts/pricing_context.hpp"
#include "addin/functions/catalogue.hpp"

namespace dravik::addin {
namespace {

WorksheetResult<PreparedMarket> prepare_market(WorkbookRegistry& registry, std::string_view context,
                                               std::span<const std::string> inputs) {
    DRAVIK_TRY(const PreparedContext prepared, prepare_context(registry, context, inputs));
    return PreparedMarket{prepared.newly_assembled, [market = prepared.context] { return market->built_count(); }};
}

WorksheetResult<bool> is_scalar_request(std::string_view name) {
    DRAVIK_TRY(const RequestItem request, parse_request(name));
    return is_scalar(request);
}

}  // namespace

Natives engine_natives() {
    return {.functions = catalogue(), .prepare_context = prepare_market, .is_scalar_request = is_scalar_request};
}

}  // namespace dravik::addin
