#pragma once

#include <cmath>
#include <concepts>

// Numeric code is written once over a `Number` and calls `exp`, `ln`, `sqrt`, `pow`, `abs`, `max` and `min`
// unqualified. This header gives a plain double the part of that vocabulary that it lacks.
namespace dravik {

using std::abs;
using std::exp;
using std::pow;
using std::sqrt;

/// The number without its derivatives.
constexpr double value_of(double x) {
    return x;
}

/// A double, a `Fwd` or a `Dual`.
template <class N>
concept Number = !std::integral<N> && std::convertible_to<double, N> && requires(const N& x) {
    { value_of(x) } -> std::same_as<double>;
};

inline double ln(double x) {
    return std::log(x);
}

/// `b` when either is not a number.
template <std::same_as<double> N>
constexpr N max(N a, N b) {
    return a >= b ? a : b;
}

/// `b` when either is not a number.
template <std::same_as<double> N>
constexpr N min(N a, N b) {
    return a <= b ? a : b;
}

/// a b + c, with a single rounding on plain doubles.
template <Number N>
N multiply_add(const N& a, const N& b, const N& c) {
    if constexpr (std::same_as<N, double>)
        return std::fma(a, b, c);
    else
        return a * b + c;
}

}  // namespace dravik
