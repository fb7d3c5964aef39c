/*
 * Decides whether a grid of values meets a Comparison, and words the first reason why it does not.
 * failure_of settles errors, inequality and shape on whole grids, then passes the cells to holds
 * pair by pair. No text means that the comparison is met.
 */
#include "host/script/comparison.hpp"

#include <algorithm>
#include <cmath>

#include "dravik/core/format.hpp"

namespace dravik::host {
namespace {

bool holds(Relation relation, const Value& actual, const Value& expected, double tolerance) {
    const auto* number = std::get_if<double>(&actual);
    const auto* bound = std::get_if<double>(&expected);
    const auto* text = std::get_if<std::string>(&actual);
    const auto* part = std::get_if<std::string>(&expected);
    switch (relation) {
        // An order needs numbers on both sides and a text relation needs texts; a pair of other
        // types does not hold, rather than being converted.
        case Relation::Less: return number && bound && *number < *bound;
        case Relation::Greater: return number && bound && *number > *bound;
        case Relation::StartsWith: return text && part && text->starts_with(*part);
        case Relation::Contains: return text && part && text->find(*part) != std::string::npos;
        // The tolerance applies to two numbers and includes its edge: 2.5 is within 0.5 of 2.
        // Other pairs must be equal in type and value.
        default: return number && bound ? std::abs(*number - *bound) <= tolerance : actual == expected;
    }
}

bool has_error(const Grid& grid) {
    return std::ranges::any_of(grid.values,
                               [](const Value& value) { return std::holds_alternative<CellError>(value); });
}

std::string shape_of(const Grid& grid) {
    return grid.values.size() == 1 ? literal_text(grid.values.front())
                                   : formatted("{} rows by {} columns", grid.rows, grid.columns);
}

}  // namespace

std::optional<std::string> Comparison::failure_of(const Grid& actual) const {
    // Two calculations that both fail must not pass for two that agree.
    if (tolerance > 0.0 && (has_error(actual) || has_error(expected)))
        return formatted("found {} against {}, and no error value is within a tolerance", shape_of(actual),
                         shape_of(expected));
    if (relation == Relation::Unequal) {
        // Unequal is the reverse of Equal under the same tolerance, taken over the whole grid: one
        // differing cell or another shape is enough to meet it. It returns here, so holds never
        // sees this relation.
        if (Comparison{Relation::Equal, expected, tolerance}.failure_of(actual)) return std::nullopt;
        return formatted("both are {}", shape_of(actual));
    }
    if (actual.rows != expected.rows || actual.columns != expected.columns)
        return formatted("found {} against {}", shape_of(actual), shape_of(expected));
    for (std::size_t i = 0; i < actual.values.size(); ++i) {
        if (holds(relation, actual.values[i], expected.values[i], tolerance)) continue;
        // Cells lie row by row and places count from 1: with 3 columns, index 4 is row 2, column
        // 2. A single cell needs no place.
        const std::string place = actual.values.size() == 1 ? ""
                                                            : formatted(" in row {}, column {}", i / actual.columns + 1,
                                                                        i % actual.columns + 1);
        return formatted("found {} against {}{}", literal_text(actual.values[i]), literal_text(expected.values[i]),
                         place);
    }
    return std::nullopt;
}

}  // namespace dravik::host
