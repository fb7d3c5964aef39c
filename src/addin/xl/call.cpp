/*
 * Lets a function body read its call: arguments by name and, where there is one, the workbook's
 * registry, all of it borrowed. Each name is turned into a position by position_of; the typed
 * readers do this through value_of, which also compares the declared kind before they unwrap the
 * value.
 */
#include "addin/xl/call.hpp"

#include <algorithm>

#include "dravik/core/fault.hpp"

namespace dravik::addin {
namespace {

// Tests the pointer and not the value, so a given 0 or FALSE answers an optional that holds it,
// and only a value of another kind, such as an omitted one, answers none.
template <class Optional, class T>
Optional if_given(const T* value) {
    return value ? Optional(*value) : std::nullopt;
}

template <class T>
const T& required(const T* value) {
    ensure(value != nullptr, "a required argument was checked before its body ran");
    return *value;
}

}  // namespace

Call::Call(std::span<const Parameter> parameters, std::span<const EngineValue> values, WorkbookRegistry* registry)
    : parameters_(parameters), values_(values), registry_(registry) {
    ensure(parameters.size() == values.size(), "a call has one argument for each parameter");
}

// The constructor accepts a null registry, and the fault comes only when a body asks for it, so a
// utility's arguments can be read like those of any other function.
WorkbookRegistry& Call::registry() const {
    ensure(registry_ != nullptr, "a utility uses no registry");
    return *registry_;
}

// Makes no check of the kind, which is how a body reaches a parameter declared as Anything. The
// answer refers to the value in place.
Argument Call::operator[](std::string_view name) const {
    const std::size_t position = position_of(name);
    return {parameters_[position].name, values_[position]};
}

bool Call::has(std::string_view name) const {
    return std::ranges::find(parameters_, name, &Parameter::name) != parameters_.end();
}

const std::string& Call::text(std::string_view name) const {
    return required(value_of(name, Takes::Text).text());
}

double Call::number(std::string_view name) const {
    return required(value_of(name, Takes::Number).number());
}

// The view is into the string held by the argument, so it is valid only as long as the values that
// the call borrows.
std::optional<std::string_view> Call::optional_text(std::string_view name) const {
    return if_given<std::optional<std::string_view>>(value_of(name, Takes::OptionalText).text());
}

std::optional<double> Call::optional_number(std::string_view name) const {
    return if_given<std::optional<double>>(value_of(name, Takes::OptionalNumber).number());
}

std::optional<bool> Call::optional_boolean(std::string_view name) const {
    return if_given<std::optional<bool>>(value_of(name, Takes::OptionalBoolean).boolean());
}

const EngineValue& Call::value_of(std::string_view name, Takes takes) const {
    const std::size_t position = position_of(name);
    ensure(parameters_[position].takes == takes, "a body reads an argument as the kind that its parameter takes");
    return values_[position];
}

std::size_t Call::position_of(std::string_view name) const {
    const auto found = std::ranges::find(parameters_, name, &Parameter::name);
    ensure(found != parameters_.end(), "a body reads only its function's parameters");
    return found - parameters_.begin();
}

}  // namespace dravik::addin
