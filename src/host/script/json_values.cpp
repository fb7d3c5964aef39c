/*
 * Converts cell values to JSON and back and writes JSON as text. The way back is not exact: an
 * error becomes an object, which returns as text.
 */
#include "host/script/json_values.hpp"

#include <cmath>

#include "dravik/core/overloaded.hpp"

namespace dravik::host {

Json json_of(const Value& value) {
    return std::visit(Overloaded{
                          [](Blank) { return Json(); },
                          [](Missing) { return Json(); },
                          [](double number) {
                              // Writes 3.0 as 3 and 2.5 as it is. The limit keeps the cast within
                              // std::int64_t, and negative zero stays a double because an integer
                              // would lose its sign.
                              const bool is_whole = std::abs(number) < 1e15 && number == std::trunc(number);
                              const bool is_negative_zero = number == 0 && std::signbit(number);
                              return is_whole && !is_negative_zero ? Json(static_cast<std::int64_t>(number))
                                                                   : Json(number);
                          },
                          [](bool truth) { return Json(truth); },
                          [](const std::string& text) { return Json(text); },
                          [](CellError error) {
                              return Json{{"error", to_string(error)}};
                          },
                      },
                      value);
}

Value value_of(const Json& json) {
    if (json.is_null()) return Blank();
    if (json.is_boolean()) return json.get<bool>();
    if (json.is_number()) return json.get<double>();
    return json.is_string() ? json.get<std::string>() : text_of(json);
}

std::string text_of(const Json& json, int indent) {
    // With this handler invalid UTF-8 is replaced, where the default would throw.
    return json.dump(indent, ' ', false, Json::error_handler_t::replace);
}

}  // namespace dravik::host
