/*
 * Builds the immutable request that a job or a definition carries, with the digest by which equal
 * calls are recognized. The order in `make` matters: defaults are evened out before anything is
 * hashed, and the engine objects are read from the handles once these have been gathered from the
 * arguments.
 */
#include "addin/engine/engine_request.hpp"

#include <bit>
#include <utility>

#include "addin/engine/natives.hpp"
#include "addin/engine/sip_hash.hpp"
#include "addin/registry/engine_handle.hpp"

namespace dravik::addin {
namespace {

void normalize_evaluate_arguments(std::vector<EngineValue>& arguments) {
    enum Position { Context, Instrument, RequestName, Pricer, Policy, Transpose, Headers, Count };
    if (arguments.size() != Count) return;
    const auto is_unset = [&](Position position) {
        return arguments[position].is_empty() || arguments[position] == EngineValue("");
    };
    // The default name is spelled out, while the other defaults below become missing; either way
    // both spellings end as one value. An empty text as pricer, for example, hashes as a missing
    // one does.
    if (is_unset(RequestName)) arguments[RequestName] = "Value";
    for (const Position position : {Pricer, Policy})
        if (is_unset(position)) arguments[position] = EngineValue::Missing{};
    if (arguments[Transpose] == EngineValue(false)) arguments[Transpose] = EngineValue::Missing{};
    if (arguments[Headers] == EngineValue(true)) arguments[Headers] = EngineValue::Missing{};
}

/// Each value behind a letter for its kind, so that no two lists of values feed the hash the same bytes.
void add_argument(SipHash& hash, const EngineValue& argument) {
    // The shape goes in first, or a 1 by 4 array would hash like a 2 by 2 one with the same cells.
    if (const auto* array = argument.array()) hash.add("a").add(array->rows).add(array->columns);
    const EngineValue::Cells cells = argument.cells();
    for (const EngineValue& cell : cells.stored()) {
        // Numbers are hashed by their bits, so 0.0 and -0.0 make different requests.
        if (const auto* text = cell.text())
            hash.add("t").add(*text);
        else if (const auto* number = cell.number())
            hash.add("n").add(std::bit_cast<std::uint64_t>(*number));
        else if (const auto* error = cell.error())
            hash.add("e").add(static_cast<std::uint64_t>(error->code));
        else if (const auto* boolean = cell.boolean())
            hash.add(*boolean ? "1" : "0");
        else
            hash.add(cell.is_missing() ? "m" : "b");
    }
    // The empty cells at an array's end, as many as a whole column may have, by their count.
    if (cells.empty_after() > 0) hash.add("z").add(cells.empty_after());
}

}  // namespace

SharedRequest EngineRequest::make(std::string_view native, std::vector<EngineValue> arguments, const CallSite& site,
                                  std::uint32_t occupant) {
    if (native == native::evaluate) normalize_evaluate_arguments(arguments);
    EngineRequest request{.native = native, .arguments = std::move(arguments), .site = site, .occupant = occupant};
    SipHash hash;
    // Of the site only the workbook counts, so the same call from two of its cells has one digest.
    hash.add(native).add(site.workbook);
    for (const EngineValue& argument : request.arguments) {
        add_argument(hash, argument);
        argument.collect_handles(request.handles);
    }
    request.digest = hash.value();
    // A handle that does not parse as an engine handle stays in `handles` alone.
    for (const std::string& handle : request.handles)
        if (const auto parsed = EngineHandle::parse(handle))
            request.engine_objects.push_back({parsed->workbook, parsed->dispatch});
    return std::make_shared<const EngineRequest>(std::move(request));
}

bool EngineRequest::creates_context() const {
    return native == native::create_context;
}

// The pointer is into the request's own arguments and lasts no longer than they do. It is also
// null when the first argument is not a text.
const std::string* EngineRequest::target_context() const {
    return native.starts_with(native::context_input_prefix) && !arguments.empty() ? arguments.front().text() : nullptr;
}

}  // namespace dravik::addin
