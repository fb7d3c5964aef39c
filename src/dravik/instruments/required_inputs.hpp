#pragma once

#include <initializer_list>
#include <optional>
#include <string_view>

#include "dravik/core/result.hpp"

namespace dravik {

struct RequiredInput {
    template <class T>
    RequiredInput(std::string_view name, const std::optional<T>& input) : label(name), is_set(input.has_value()) {}

    std::string_view label;
    bool is_set;
};

/// Fails `ValueNotSet` with the label of the first input that is absent.
Result<> check_required(std::initializer_list<RequiredInput> inputs);

}  // namespace dravik
