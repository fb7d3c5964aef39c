/*
 * Carries a derivative through arithmetic by applying the chain rule beside each value, with no
 * tape. A caller seeds an input's tangent, and the results come out with theirs. The formulas use
 * only the operations of `T`, so they nest: the inner number's tangents pass through the outer
 * one's rules.
 */
#pragma once

#include <compare>

#include "dravik/ad/number.hpp"

namespace dravik {

/// A forward-mode number: a value and its derivative along one direction. `Fwd<Fwd<double>>` carries two directions
/// and their mixed second derivative. Comparisons ignore the tangent.
template <class T>
struct Fwd {
    T value{};
    T tangent{};

    constexpr Fwd() = default;
    constexpr Fwd(double constant) : value(constant) {}
    constexpr Fwd(const T& at, const T& slope) : value(at), tangent(slope) {}

    friend constexpr double value_of(const Fwd& x) { return value_of(x.value); }

    friend constexpr bool operator==(const Fwd& a, const Fwd& b) { return value_of(a) == value_of(b); }
    friend constexpr auto operator<=>(const Fwd& a, const Fwd& b) { return value_of(a) <=> value_of(b); }

    friend constexpr Fwd operator-(const Fwd& x) { return {-x.value, -x.tangent}; }
    friend constexpr Fwd operator+(const Fwd& a, const Fwd& b) { return {a.value + b.value, a.tangent + b.tangent}; }
    friend constexpr Fwd operator-(const Fwd& a, const Fwd& b) { return {a.value - b.value, a.tangent - b.tangent}; }

    friend constexpr Fwd operator*(const Fwd& a, const Fwd& b) {
        return {a.value * b.value, a.value * b.tangent + a.tangent * b.value};
    }

    friend constexpr Fwd operator/(const Fwd& a, const Fwd& b) {
        const T quotient = a.value / b.value;
        // The quotient rule, rearranged to reuse the quotient: 6 / 3 with tangents 1 and 2 gives
        // (1 - 2 * 2) / 3 = -1.
        return {quotient, (a.tangent - quotient * b.tangent) / b.value};
    }

    constexpr Fwd& operator+=(const Fwd& other) { return *this = *this + other; }
    constexpr Fwd& operator-=(const Fwd& other) { return *this = *this - other; }
    constexpr Fwd& operator*=(const Fwd& other) { return *this = *this * other; }
    constexpr Fwd& operator/=(const Fwd& other) { return *this = *this / other; }

    friend Fwd exp(const Fwd& x) {
        const T power = exp(x.value);
        return {power, x.tangent * power};
    }

    friend Fwd sqrt(const Fwd& x) {
        const T root = sqrt(x.value);
        return {root, x.tangent / (root + root)};
    }

    friend Fwd ln(const Fwd& x) { return {ln(x.value), x.tangent / x.value}; }
    // The exponent's tangent counts too. Going by `ln` makes the result not a number for a
    // negative x, even with a whole exponent.
    friend Fwd pow(const Fwd& x, const Fwd& exponent) { return exp(exponent * ln(x)); }
    friend constexpr Fwd abs(const Fwd& x) { return x >= 0.0 ? x : -x; }
    // A tie returns `a` with its tangent, whereas `Dual` gives no sensitivity to either operand.
    friend constexpr Fwd max(const Fwd& a, const Fwd& b) { return a >= b ? a : b; }
    friend constexpr Fwd min(const Fwd& a, const Fwd& b) { return a <= b ? a : b; }
};

}  // namespace dravik
