/*
 * Wraps calls to Excel's objects so that a failed call comes back as a `PlatformError`. Method
 * calls, property reads and property writes all go through `invoke` and differ in the call kind
 * and arguments they pass. The typed getters read through `get` and convert the answer, with a
 * type mismatch for a value that does not fit. An object enters through `from`, which refuses
 * null, so the other methods use the pointer unchecked.
 */
#include "addin/platform/automation_object.hpp"

#include <cmath>
#include <limits>
#include <utility>

#include "dravik/core/number_text.hpp"

namespace dravik::addin {
namespace {

using automation::CallKind;
using automation::Status;
using automation::Value;

Failure<PlatformError> failure(Status status) {
    return Failure<PlatformError>(PlatformError::of(status));
}

PlatformResult<Value> invoke(automation::Object& object, std::string_view member, CallKind kind,
                             std::span<const Value> arguments) {
    auto answer = object.invoke(member, kind, arguments);
    if (answer) return std::move(*answer);
    const Status status = answer.error();
    if (status == Status::UnknownName) return failure(status);
    return Failure<PlatformError>({status, formatted("{}: {}", member, PlatformError::of(status))});
}

// Takes the two numeric types alone: a boolean or a numeric text gives none, so `get_int` answers
// a type mismatch for them. Every 32-bit integer is exact as a double.
std::optional<double> to_number(const Value& value) {
    if (const auto* integer = std::get_if<std::int32_t>(&value)) return *integer;
    if (const auto* number = std::get_if<double>(&value)) return *number;
    return std::nullopt;
}

}  // namespace

AutomationObject::AutomationObject(std::shared_ptr<automation::Object> object) : object_(std::move(object)) {}

PlatformResult<AutomationObject> AutomationObject::from(const Value& value) {
    const auto* object = std::get_if<std::shared_ptr<automation::Object>>(&value);
    // "Nothing" arrives as an object value with a null pointer, so the type alone does not settle
    // it.
    if (!object || !*object) return failure(Status::TypeMismatch);
    return AutomationObject(*object);
}

PlatformResult<Value> AutomationObject::call(std::string_view method, Arguments arguments) const {
    return invoke(*object_, method, CallKind::Method, {arguments.begin(), arguments.size()});
}

PlatformResult<Value> AutomationObject::call_with(std::string_view method, std::span<const Value> arguments) const {
    return invoke(*object_, method, CallKind::Method, arguments);
}

PlatformResult<Value> AutomationObject::get(std::string_view property, Arguments arguments) const {
    return invoke(*object_, property, CallKind::PropertyGet, {arguments.begin(), arguments.size()});
}

PlatformResult<> AutomationObject::put(std::string_view property, automation::Value value) const {
    // The span points at the by-value parameter, which lives until the call returns. The answer of
    // a successful write is dropped.
    DRAVIK_CHECK(invoke(*object_, property, CallKind::PropertyPut, {&value, 1}));
    return {};
}

PlatformResult<AutomationObject> AutomationObject::get_object(std::string_view property, Arguments arguments) const {
    return get(property, arguments).and_then(from);
}

PlatformResult<std::int32_t> AutomationObject::get_int(std::string_view property) const {
    DRAVIK_TRY(const Value value, get(property));
    const std::optional<double> number = to_number(value);
    // Written as a negated `<=` so that NaN, which fails every comparison, is refused too. The
    // check precedes the cast because casting a double out of range is undefined.
    if (!number || !(std::abs(*number) <= std::numeric_limits<std::int32_t>::max()))
        return failure(Status::TypeMismatch);
    // Rounds by the current mode, by default to the nearest with ties to even: 2.5 gives 2 and 3.5
    // gives 4.
    return static_cast<std::int32_t>(std::nearbyint(*number));
}

PlatformResult<bool> AutomationObject::get_bool(std::string_view property) const {
    DRAVIK_TRY(const Value value, get(property));
    if (const std::optional<bool> truth = to_bool(value)) return *truth;
    return failure(Status::TypeMismatch);
}

PlatformResult<std::string> AutomationObject::get_text(std::string_view property) const {
    DRAVIK_TRY(Value value, get(property));
    if (auto* text = std::get_if<std::string>(&value)) return std::move(*text);
    if (const std::optional<double> number = to_number(value)) return plain_text(*number);
    // An empty value reads as empty text, while a boolean or an object is a mismatch.
    if (std::holds_alternative<automation::Empty>(value)) return std::string();
    return failure(Status::TypeMismatch);
}

PlatformResult<automation::Identity> AutomationObject::identity() const {
    return object_->identity().map_error(PlatformError::of);
}

PlatformResult<std::unique_ptr<automation::Connection>> AutomationObject::advise(
    automation::EventHandler handler) const {
    auto shielded = [handler = std::move(handler)](automation::Event event, std::span<const Value> arguments) {
        try {
            handler(event, arguments);
        } catch (...) {
            // Nothing may unwind into Excel, and an event has nobody to report to.
        }
    };
    return object_->advise(std::move(shielded)).map_error(PlatformError::of);
}

PlatformResult<HeldIdentity> HeldIdentity::of(const AutomationObject& object) {
    DRAVIK_TRY(const automation::Identity identity, object.identity());
    // The copy of the object adds a reference while the caller's still holds, so there is no
    // moment at which the identity could pass to another object.
    return HeldIdentity(object, identity);
}

std::optional<bool> to_bool(const Value& value) {
    if (const auto* truth = std::get_if<bool>(&value)) return *truth;
    if (const std::optional<double> number = to_number(value)) return *number != 0;
    return std::nullopt;
}

}  // namespace dravik::addin
