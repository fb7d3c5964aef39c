#pragma once

#include <cstdint>
#include <string_view>

#include "dravik/core/enum_names.hpp"
#include "dravik/core/result.hpp"

namespace dravik {

/// How a rate r at frequency f grows over a time t. The mixed kinds are of their first kind up to and including one
/// period, t = 1/f.
enum class Compounding : std::uint8_t {
    /// 1 + r t
    Simple,
    /// (1 + r/f)^(f t)
    Compounded,
    /// e^(r t)
    Continuous,
    SimpleThenCompounded,
    CompoundedThenSimple,
};

constexpr auto names_of(Compounding) {
    return names("Simple", "Compounded", "Continuous", "SimpleThenCompounded", "CompoundedThenSimple");
}

/// A name in any case.
Result<Compounding> parse_compounding(std::string_view text);

}  // namespace dravik
