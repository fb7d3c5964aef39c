#pragma once

#include <optional>
#include <string>

#include "host/formulas/value.hpp"

namespace dravik::host {

enum class Relation { Equal, Unequal, Less, Greater, StartsWith, Contains };

struct Comparison {
    Relation relation;
    Grid expected;
    /// Absolute, for numbers that are to be equal or unequal.
    double tolerance = 0;

    /// None when the value stands in the relation; otherwise how it differs. Arrays are compared value by value, and
    /// are unequal when they are not equal.
    std::optional<std::string> failure_of(const Grid& actual) const;
};

}  // namespace dravik::host
