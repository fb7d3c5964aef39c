#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "dravik/core/json/scanner.hpp"
#include "dravik/core/json/to_text.hpp"

namespace dravik::json {

class Reader;

/// A JSON value in memory, for code that walks a record without knowing its type.
struct Value {
    using Array = std::vector<Value>;
    /// In byte order of the keys.
    using Object = std::map<std::string, Value>;

    std::variant<std::nullptr_t, bool, std::int64_t, std::uint64_t, double, std::string, Array, Object> content;
};

void write_json(Writer& writer, const Value& value);
Read<> read_json(Reader& reader, Value& value);

namespace detail {

Value value_of_own_text(std::string_view text);

}  // namespace detail

/// The same members as `to_text` writes.
template <class T>
Value to_value(const T& value) {
    return detail::value_of_own_text(to_text(value));
}

}  // namespace dravik::json
