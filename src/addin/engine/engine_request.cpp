#include "addin/engine/engine_request.hpp"

#include <utility>

#include "addin/engine/natives.hpp"
#include "addin/engine/sip_hash.hpp"
#include "dravik/core/json/to_text.hpp"

namespace dravik::addin {
namespace {

void normalize_evaluate_arguments(std::vector<EngineValue>& arguments) {
    enum Position { Context, Instrument, RequestName, Pricer, Policy, Transpose, Headers, Count };
    if (arguments.size() != Count) return;
    const auto is_unset = [&](Position position) {
        return arguments[position].is_empty() || arguments[position] == EngineValue("");
    };
    if (is_unset(RequestName)) arguments[RequestName] = "Value";
    for (const Position position : {Pricer, Policy})
        if (is_unset(position)) arguments[position] = EngineValue::Missing{};
    if (arguments[Transpose] == EngineValue(false)) arguments[Transpose] = EngineValue::Missing{};
    if (arguments[Headers] == EngineValue(true)) arguments[Headers] = EngineValue::Missing{};
}

}  // namespace

SharedRequest EngineRequest::make(std::string_view native, std::vector<EngineValue> arguments, const CallSite& site) {
    if (native == native::evaluate) normalize_evaluate_arguments(arguments);
    EngineRequest request{.native = native, .arguments = std::move(arguments), .site = site};
    request.fingerprint = json::to_text(request.arguments);
    request.digest = SipHash().add(native).add(request.fingerprint).add(site.workbook).value();
    for (const EngineValue& argument : request.arguments)
        argument.collect_handles(request.handles);
    return std::make_shared<const EngineRequest>(std::move(request));
}

bool EngineRequest::creates_context() const {
    return native == native::create_context;
}

const std::string* EngineRequest::target_context() const {
    return native.starts_with(native::context_input_prefix) && !arguments.empty() ? arguments.front().text() : nullptr;
}

}  // namespace dravik::addin
