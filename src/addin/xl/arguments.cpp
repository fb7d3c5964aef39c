/*
 * Gives a function body its arguments by parameter name, over two borrowed spans matched by
 * position. The typed readers go through value_of, which finds the position and checks the
 * declared kind, and then unwrap the value found there. The required readers fault when the value
 * is of another kind, while the optional ones answer none.
 */
#include "addin/xl/arguments.hpp"

#include <algorithm>

#include "dravik/core/fault.hpp"

namespace dravik::addin {
namespace {

// Optional is named by the caller because a text is read as a std::string but answered as a
// string_view. That view points into the argument's own string and must not outlive it.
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

Arguments::Arguments(std::span<const Parameter> parameters, std::span<const EngineValue> values)
    : parameters_(parameters), values_(values) {
    ensure(parameters.size() == values.size(), "a call has one argument for each parameter");
}

Argument Arguments::operator[](std::string_view name) const {
    const std::size_t position = position_of(name);
    return {parameters_[position].name, values_[position]};
}

// Asks about the declaration, not the input: a parameter whose argument was omitted is still
// found.
bool Arguments::has(std::string_view name) const {
    return std::ranges::find(parameters_, name, &Parameter::name) != parameters_.end();
}

const std::string& Arguments::text(std::string_view name) const {
    return required(value_of(name, Takes::Text).text());
}

double Arguments::number(std::string_view name) const {
    return required(value_of(name, Takes::Number).number());
}

std::optional<std::string_view> Arguments::optional_text(std::string_view name) const {
    return if_given<std::optional<std::string_view>>(value_of(name, Takes::OptionalText).text());
}

std::optional<double> Arguments::optional_number(std::string_view name) const {
    return if_given<std::optional<double>>(value_of(name, Takes::OptionalNumber).number());
}

std::optional<bool> Arguments::optional_boolean(std::string_view name) const {
    return if_given<std::optional<bool>>(value_of(name, Takes::OptionalBoolean).boolean());
}

// The kinds must be identical: number() on a parameter declared OptionalNumber faults even when
// the cell holds a number.
const EngineValue& Arguments::value_of(std::string_view name, Takes takes) const {
    const std::size_t position = position_of(name);
    ensure(parameters_[position].takes == takes, "a body reads an argument as the kind that its parameter takes");
    return values_[position];
}

// The index found among the parameters also serves for the values, since the constructor made sure
// that both have the same length.
std::size_t Arguments::position_of(std::string_view name) const {
    const auto found = std::ranges::find(parameters_, name, &Parameter::name);
    ensure(found != parameters_.end(), "a body reads only its function's parameters");
    return found - parameters_.begin();
}

}  // namespace dravik::addin
