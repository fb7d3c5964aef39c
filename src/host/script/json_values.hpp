#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "host/formulas/value.hpp"

namespace dravik::host {

/// Keeps its members in their order.
using Json = nlohmann::ordered_json;

/// A whole number has no fraction, a blank is null and an error is {"error": "#N/A"}.
Json json_of(const Value& value);

/// An array or an object becomes its text.
Value value_of(const Json& json);

/// On one line, unless an indent is given.
std::string text_of(const Json& json, int indent = -1);

}  // namespace dravik::host
