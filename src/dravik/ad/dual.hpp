#pragma once

#include <compare>
#include <initializer_list>

#include "dravik/ad/number.hpp"
#include "dravik/ad/tape.hpp"

namespace dravik {

/// A reverse-mode number: a value and a link to the tape node that produced it. A number without a link is a constant,
/// and arithmetic among constants never reaches the tape. Comparisons look at the value alone.
template <class T>
class Dual {
public:
    using Value = T;

    struct Partial;

    constexpr Dual() = default;
    constexpr Dual(double constant) : value_(constant) {}
    constexpr Dual(const T& value, Link link) : value_(value), link_(link) {}

    /// The result of a formula whose partial derivatives the caller has worked out, recorded as one node:
    /// `Real::from_partials(price, {{forward, delta}, {volatility, vega}})`.
    static Dual from_partials(const T& value, std::initializer_list<Partial> partials) {
        bool any_linked = false;
        for (const Partial& partial : partials)
            any_linked |= partial.operand.is_linked();
        Tape<T>* const tape = any_linked ? Tape<T>::current() : nullptr;
        if (!tape) return {value, Link::None};
        const Link link = tape->add_nodes(1);
        for (const Partial& partial : partials)
            tape->add_operand(partial.operand.link_, partial.derivative);
        return {value, link};
    }

    constexpr const T& value() const { return value_; }
    constexpr Link link() const { return link_; }
    constexpr bool is_linked() const { return link_ != Link::None; }

    friend constexpr double value_of(const Dual& x) { return value_of(x.value_); }

    friend constexpr bool operator==(const Dual& a, const Dual& b) { return value_of(a) == value_of(b); }
    friend constexpr auto operator<=>(const Dual& a, const Dual& b) { return value_of(a) <=> value_of(b); }

    friend Dual operator-(Dual x) { return unary(-x.value_, x, -1.0); }
    friend Dual operator+(Dual a, Dual b) { return binary(a.value_ + b.value_, a, 1.0, b, 1.0); }
    friend Dual operator-(Dual a, Dual b) { return binary(a.value_ - b.value_, a, 1.0, b, -1.0); }
    friend Dual operator*(Dual a, Dual b) { return binary(a.value_ * b.value_, a, b.value_, b, a.value_); }

    friend Dual operator/(Dual a, Dual b) {
        const T quotient = a.value_ / b.value_;
        if (!either_linked(a, b)) return {quotient, Link::None};
        return binary(quotient, a, 1.0 / b.value_, b, -quotient / b.value_);
    }

    Dual& operator+=(Dual other) { return *this = *this + other; }
    Dual& operator-=(Dual other) { return *this = *this - other; }
    Dual& operator*=(Dual other) { return *this = *this * other; }
    Dual& operator/=(Dual other) { return *this = *this / other; }

    friend Dual exp(Dual x) {
        const T power = exp(x.value_);
        return unary(power, x, power);
    }

    friend Dual sqrt(Dual x) {
        const T root = sqrt(x.value_);
        return unary(root, x, 0.5 / root);
    }

    friend Dual ln(Dual x) { return unary(ln(x.value_), x, 1.0 / x.value_); }

    /// exp(exponent ln x), so not a number for any negative x.
    friend Dual pow(Dual x, double exponent) {
        const T power = exp(exponent * ln(x.value_));
        if (!x.is_linked()) return {power, Link::None};
        return unary(power, x, exponent * pow(x.value_, exponent - 1.0));
    }

    friend Dual pow(Dual x, Dual exponent) { return exp(exponent * ln(x)); }

    /// Zero counts as positive.
    friend Dual abs(Dual x) { return x >= 0.0 ? x : -x; }

    /// At a tie the result has no sensitivity to either operand.
    friend Dual max(Dual a, Dual b) {
        return binary(max(a.value_, b.value_), a, a > b ? 1.0 : 0.0, b, b > a ? 1.0 : 0.0);
    }

    /// At a tie the result has no sensitivity to either operand.
    friend Dual min(Dual a, Dual b) {
        return binary(min(a.value_, b.value_), a, a < b ? 1.0 : 0.0, b, b < a ? 1.0 : 0.0);
    }

private:
    static bool either_linked(Dual a, Dual b) {
        return (static_cast<std::uint64_t>(a.link_) | static_cast<std::uint64_t>(b.link_)) != 0;
    }

    static Dual unary(const T& value, Dual x, const T& partial) {
        if (!x.is_linked()) [[likely]]
            return {value, Link::None};
        return {value, Tape<T>::record(x.link_, partial)};
    }

    static Dual binary(const T& value, Dual a, const T& partial_a, Dual b, const T& partial_b) {
        if (!either_linked(a, b)) [[likely]]
            return {value, Link::None};
        return {value, Tape<T>::record(a.link_, partial_a, b.link_, partial_b)};
    }

    T value_{};
    Link link_ = Link::None;
};

template <class T>
struct Dual<T>::Partial {
    Dual operand;
    T derivative;
};

}  // namespace dravik
