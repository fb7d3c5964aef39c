/*
 * Gives short names to the special worksheet values and builds array values from lists, so that
 * tests can state what they expect in one line. The stream operator prints a value as JSON, which
 * GoogleTest uses in its failure messages.
 */
#pragma once

#include <initializer_list>
#include <ostream>

#include "addin/xl/engine_value.hpp"
#include "dravik/core/json/to_text.hpp"

// Worksheet values written briefly.
namespace dravik::addin {

inline const EngineValue omitted = EngineValue::Missing{};
inline const EngineValue empty_cell = EngineValue::Blank{};
inline const EngineValue value_error = EngineValue::Error{xlerrValue};
inline const EngineValue not_available = EngineValue::Error{xlerrNA};

// The first row sets the number of columns, so there must be at least one row, and all must be
// equally long.
inline EngineValue range_of(std::initializer_list<std::initializer_list<EngineValue>> rows) {
    EngineValue::Array array{rows.size(), rows.begin()->size()};
    for (const auto& row : rows)
        array.values.insert(array.values.end(), row);
    return array;
}

inline EngineValue row_of(std::initializer_list<EngineValue> values) {
    return EngineValue::Array{1, values.size(), values};
}

inline EngineValue column_of(std::initializer_list<EngineValue> values) {
    return EngineValue::Array{values.size(), 1, values};
}

inline std::ostream& operator<<(std::ostream& out, const EngineValue& value) {
    return out << json::to_text(value);
}

}  // namespace dravik::addin
