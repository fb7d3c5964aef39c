/*
 * Stores contributions as objects tied to a context by its handle, and reads them back with checks
 * on their kind and on that tie. The tie is the handle's text, which is saved with the
 * contribution and compared when an input is claimed for a context.
 */
#include "addin/contexts/context_input.hpp"

#include <utility>

namespace dravik::addin {

WorksheetResult<std::string> add_context_input(WorkbookRegistry& registry, std::string_view context,
                                               ContextContribution contribution, const InputFingerprint& fingerprint) {
    DRAVIK_TRY(const std::string name, registry.contribution_name());
    // Read for the check alone: the handle must be that of a market before anything is stored
    // against it.
    DRAVIK_CHECK(registry.get<MarketData>(context));
    // The context is part of the fingerprint, so the same inputs given for another context are
    // told apart.
    return registry.store(name, ContextInput{std::string(context), std::move(contribution)},
                          fingerprint_inputs(context, fingerprint.inputs), {.group = context});
}

WorksheetResult<std::shared_ptr<const ContextInput>> check_context_input(WorkbookRegistry& registry,
                                                                         std::string_view context,
                                                                         std::string_view handle) {
    DRAVIK_TRY(const ObjectRecord* record, registry.get_dependency(handle));
    auto input = record->object.get_if<ContextInput>();
    if (!input) return refuse("expected ContextInput, received {}", record->object.kind_name());
    if (input->context != context) return refuse("context input belongs to another context");
    return input;
}

WorksheetResult<SharedFixings> fixings_source(WorkbookRegistry& registry, std::string_view handle) {
    DRAVIK_TRY(const ObjectRecord* record, registry.get_dependency(handle));
    // A context is tried first and answers with the fixings it holds; any other object must be an
    // input whose definition is a fixing history.
    if (const PricingContext context = record->object.get_if<MarketData>()) return context->inputs().fixings;
    const auto input = record->object.get_if<ContextInput>();
    if (!input) return refuse("expected a prepared context or CONTEXT.ADD.FIXINGS input");
    if (const auto* fixings = std::get_if<SharedFixings>(&input->contribution.definition)) return *fixings;
    return refuse("expected a fixing input");
}

}  // namespace dravik::addin
