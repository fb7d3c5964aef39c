#pragma once

#include <memory>
#include <string_view>

#include "addin/registry/stored_object.hpp"

// Payloads for tests of the registry, which never looks inside one.
namespace dravik::addin {

struct Note {
    int value = 0;
    /// Lets a test see when the note is destroyed.
    std::shared_ptr<int> witness;
};

template <>
struct ObjectKind<Note> {
    static constexpr std::string_view name = "Note";
};

/// One type of two kinds.
struct Shape {
    bool round = false;
};

template <>
struct ObjectKind<Shape> {
    static constexpr std::string_view name = "Shape";
    static std::string_view of(const Shape& shape) { return shape.round ? "Circle" : "Square"; }
};

}  // namespace dravik::addin
