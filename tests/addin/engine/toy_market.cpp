/*
 * Provides small natives for the engine tests whose objects are notes holding whole numbers, so
 * that results can be checked by simple sums. toy_natives() hands out the function table together
 * with prepare() and is_scalar(). prepare() adds up a context and its inputs and leaves the sum in
 * the registry's cache, where market_of() finds it for the natives that price, so preparation has
 * to come first. ClosedGate and the gate native share two atomic flags, with which a test can hold
 * a call in progress until it opens the gate.
 */
#include "tests/addin/engine/toy_market.hpp"

#include <atomic>
#include <chrono>
#include <map>
#include <new>
#include <thread>

#include "addin/registry/engine_handle.hpp"
#include "addin/xl/readers.hpp"
#include "tests/addin/registry/sample_objects.hpp"
#include "tests/addin/xl/values.hpp"

namespace dravik::addin {
namespace {

using Markets = std::map<std::string, int, std::less<>>;

// Open from the start, so the gate native passes straight through unless a test has made a
// ClosedGate.
constinit std::atomic<bool> gate_is_open = true;
constinit std::atomic<bool> gate_is_reached = false;

// Polls once a millisecond without a time limit, so a flag that is never set hangs the test.
void await(const std::atomic<bool>& flag) {
    while (!flag)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

WorksheetResult<int> note_of(WorkbookRegistry& registry, std::string_view handle) {
    DRAVIK_TRY(const auto note, registry.get<Note>(handle));
    return note->value;
}

// Looks up the note first, so an unknown context is an ordinary refusal. A known one that was not
// prepared makes at() throw instead.
WorksheetResult<int> market_of(const Call& call) {
    DRAVIK_CHECK(call.registry().get<Note>(call.text("context")));
    return call.registry().cache<Markets>().at(call.text("context"));
}

// The fingerprint covers the value as well as the arguments. A basket keeps the same arguments
// when the object below it changes, and the value then tells the difference.
Answer store(const Call& call, std::string_view name, double value, const StoreOptions& options = {}) {
    return call.registry().store(name, Note{truncate_to_int32(value)}, fingerprint_inputs(value, call.values()),
                                 options);
}

Answer context(const Call& call) {
    return store(call, call.text("name"), call.number("base"), {.keep_revision = true});
}

// The context itself is not touched. The value counts towards a market only when prepare() is
// given this note's handle among its inputs.
Answer add(const Call& call) {
    DRAVIK_CHECK(call.registry().get<Note>(call.text("context")));
    DRAVIK_TRY(const std::string name, call.registry().contribution_name());
    return store(call, name, call.number("value"));
}

Answer setting(const Call& call) {
    return store(call, call.text("name"), call.number("value"));
}

Answer basket(const Call& call) {
    const std::string& handle = call.text("handle");
    // A handle in the engine's own form has no note looked up here and counts as 0, while other
    // handles must name a note in this registry.
    DRAVIK_TRY(const int value, EngineHandle::parse(handle) ? 0 : note_of(call.registry(), handle));
    return store(call, call.text("name"), value);
}

Answer build(const Call& call) {
    DRAVIK_TRY(const int market, market_of(call));
    return store(call, call.text("name"), market * call.number("size"));
}

Answer read(const Call& call) {
    DRAVIK_TRY(const double value, note_of(call.registry(), call.text("handle")));
    return value;
}

// With a market of 20 and a note of 5 the answer is 25, or for Table a column of Part, 20 and 5.
// Without a handle the note counts as 0.
Answer evaluate(const Call& call) {
    DRAVIK_TRY(const double market, market_of(call));
    const auto handle = call.optional_text("handle");
    DRAVIK_TRY(const double note, handle ? note_of(call.registry(), *handle) : 0);
    if (call["request"].value == EngineValue("Table")) return column_of({"Part", market, note});
    return market + note;
}

Answer gate(const Call& call) {
    // Set before waiting. The other way round, await_arrival() could not return while the gate is
    // closed.
    gate_is_reached = true;
    await(gate_is_open);
    return call.number("value");
}

Answer fault(const Call&) {
    throw Fault("the test asked for a fault");
}

/// As a native does when the memory that it asks for is not there.
Answer exhaust(const Call&) {
    throw std::bad_alloc();
}

Answer view(const Call& call) {
    DRAVIK_TRY(const EngineValue value, read(call));
    return std::make_shared<const BrowserView>(BrowserView{.rows = {{value.to_text(), call.text("query")}}});
}

// A base of 1 with one input of 20 makes a market of 21. An input that cannot be read ends the
// call before the cache is written, so the former sum stays.
WorksheetResult<PreparedMarket> prepare(WorkbookRegistry& registry, std::string_view handle,
                                        std::span<const std::string> inputs) {
    DRAVIK_TRY(int market, note_of(registry, handle));
    for (const std::string& input : inputs) {
        DRAVIK_TRY(const int value, note_of(registry, input));
        market += value;
    }
    // Overwrites the sum from an earlier preparation, so a shorter list of inputs also takes
    // effect.
    registry.cache<Markets>()[std::string(handle)] = market;
    return PreparedMarket{.assembled = true};
}

// Cashflows is the one request known as not scalar, and Nonsense gives tests a request that is
// refused.
WorksheetResult<bool> is_scalar(std::string_view request) {
    if (request == "Nonsense") return refuse("unknown request");
    return request != "Cashflows";
}

constexpr Parameter text(std::string_view name) {
    return {name, Takes::Text};
}

constexpr Parameter number(std::string_view name) {
    return {name, Takes::Number};
}

constexpr Parameter any(std::string_view name) {
    return {name, Takes::Anything};
}

constexpr Route here = Route::Definition;
constexpr Route there = Route::Engine;

// Objects made from names and settings are routed as definitions, the rest to the engine. RANGE is
// bound to fault, so a call that reaches it throws.
constexpr WorksheetFunction functions[]{
    {"CONTEXT", native::create_context, here, {}, context, "", {text("name"), number("base")}},
    {"ADD", "vj_context_add_toy", here, {}, add, "", {text("context"), number("value"), any("other")}},
    {"SETTING", "toy_setting", here, {}, setting, "", {text("name"), number("value")}},
    {"BASKET", "toy_basket", here, {}, basket, "", {text("name"), text("handle")}},
    {"BUILD", "toy_build", there, {}, build, "", {text("name"), text("context"), number("size")}},
    {"READ", "toy_read", there, {}, read, "", {text("handle")}},
    {"EVALUATE",
     native::evaluate,
     there,
     {},
     evaluate,
     "",
     {text("context"),
      {"handle", Takes::OptionalText},
      any("request"),
      any("pricer"),
      any("policy"),
      any("transpose"),
      any("headers")}},
    {"RANGE",
     native::evaluate_range,
     there,
     {},
     fault,
     "",
     {any("contexts"), any("handles"), any("request"), any("pricer"), any("policy"), any("transpose")}},
    {"GATE", "toy_gate", there, {}, gate, "", {number("value")}},
    {"FAULT", "toy_fault", there, {}, fault},
    {"EXHAUST", "toy_exhaust", there, {}, exhaust},
    {"VIEW", native::browser, there, {}, view, "", {text("handle"), text("context"), text("pricer"), text("query")}},
};

}  // namespace

Natives toy_natives() {
    Natives natives{.prepare_context = prepare, .is_scalar_request = is_scalar};
    // Stores addresses, which stay valid because the table has static storage.
    for (const WorksheetFunction& function : functions)
        natives.functions.push_back(&function);
    return natives;
}

ClosedGate::ClosedGate() {
    // Cleared before the gate closes. In the other order, a call arriving in between would have
    // its arrival wiped out.
    gate_is_reached = false;
    gate_is_open = false;
}

void ClosedGate::open() {
    // The flag is shared by the whole process, so this lets go of any call waiting at the gate.
    gate_is_open = true;
}

void ClosedGate::await_arrival() const {
    await(gate_is_reached);
}

}  // namespace dravik::addin
