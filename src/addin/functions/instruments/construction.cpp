/*
 * Prepares what `construct` needs before it can look for an earlier result: the market behind the
 * context handle, and a fingerprint that joins the arguments to that market's identity.
 */
#include "addin/functions/instruments/construction.hpp"

#include "dravik/core/json/writer.hpp"

namespace dravik::addin {

WorksheetResult<ConstructionContext> read_construction_context(const Call& call) {
    const std::string& handle = call.text("context");
    DRAVIK_TRY(PricingContext market, resolve_context(call.registry(), handle));
    DRAVIK_TRY(auto identity, context_fingerprint(call.registry(), handle));
    return ConstructionContext{std::move(market), std::move(identity)};
}

InputFingerprint fingerprint_arguments(const Call& call, const ConstructionContext& context) {
    json::Writer writer;
    writer.begin_array();
    // An empty argument writes null and keeps its place, so a text moved to the next argument
    // changes the result: A, empty, B gives ["A",null,"B"], not ["A","B"].
    for (const EngineValue& value : call.values()) {
        if (const std::string* text = value.text()) {
            writer.string(*text);
        } else if (const double* number = value.number()) {
            writer.number(*number);
        } else {
            ensure(value.is_empty(), "only texts and numbers are fingerprinted as they were typed");
            writer.null();
        }
    }
    writer.end_array();
    return {std::move(writer).text(), context.identity};
}

}  // namespace dravik::addin
