#pragma once

#include <string_view>

#include "addin/registry/stored_object.hpp"
#include "dravik/termstructures/elements.hpp"

namespace dravik::addin {

/// A curve taken out of a context. It shares the curve with that market, and does not keep the rest of it alive.
template <>
struct ObjectKind<DiscountCurveElement> {
    static constexpr std::string_view name = "DiscountCurveElement";
};

}  // namespace dravik::addin
