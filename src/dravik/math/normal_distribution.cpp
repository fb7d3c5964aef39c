/*
 * Computes the standard normal distribution function and its density. `distribution` folds both
 * signs of x onto `upper_tail`, which chooses a formula by the size of z. Being templates, they
 * run on plain doubles and on forward numbers alike, which is how the `Dual` overload gets its
 * derivative.
 */
#include "dravik/math/normal_distribution.hpp"

#include <array>
#include <cstddef>

#include "dravik/ad/fwd.hpp"

namespace dravik {
namespace {

// From the highest power down.
constexpr std::array numerator{0.0352624965998911, 0.700383064443688, 6.37396220353165, 33.912866078383,
                               112.079291497871,   221.213596169931,  220.206867912376};
constexpr std::array denominator{0.0883883476483184, 1.75566716318264, 16.064177579207,  86.7807322029461,
                                 296.564248779674,   637.333633378831, 793.826512519948, 440.413735824752};

constexpr double continued_fraction_start = 7.071067811865475;
constexpr double saturation_start = 37.0;
constexpr double root_two_pi = 2.5066282746310007;

template <Number N, std::size_t size>
N polynomial(const std::array<double, size>& coefficients, const N& x) {
    N sum = coefficients[0];
    // Horner's scheme, which is why the coefficients run from the highest power down.
    for (std::size_t i = 1; i < size; ++i)
        sum = sum * x + coefficients[i];
    return sum;
}

/// The probability beyond a non-negative `z`.
template <Number N>
N upper_tail(const N& z) {
    if (z > saturation_start) return 0.0;
    const N gaussian = exp(-(z * z) * 0.5);
    if (z < continued_fraction_start) return gaussian * polynomial(numerator, z) / polynomial(denominator, z);
    // Built from the innermost term outwards: z + 1 / (z + 2 / (z + 3 / (z + 4 / (z + 0.65)))).
    N fraction = z + 0.65;
    for (const double term : {4.0, 3.0, 2.0, 1.0})
        fraction = z + term / fraction;
    return gaussian / (fraction * root_two_pi);
}

template <Number N>
N distribution(const N& x) {
    // A negative x takes its tail directly; subtracting from 1 there would cancel away the digits
    // of a small probability.
    return x >= 0.0 ? 1.0 - upper_tail(x) : upper_tail(-x);
}

}  // namespace

double norm_cdf(double x) {
    return distribution(x);
}

double norm_pdf(double x) {
    return exp(-0.5 * x * x) * 0.3989422804014327;
}

template <class T>
Dual<T> norm_cdf(const Dual<T>& x) {
    if (!x.is_linked()) return {distribution(x.value()), Link::None};
    // Differentiating forward leaves one node on the tape in place of thirty.
    const Fwd<T> probability = distribution(Fwd<T>(x.value(), 1.0));
    // The argument was seeded with tangent 1, so the tangent that comes out is the partial itself.
    return Dual<T>::from_partials(probability.value, {{x, probability.tangent}});
}

template Dual<double> norm_cdf(const Dual<double>&);
template Dual<Fwd<Fwd<double>>> norm_cdf(const Dual<Fwd<Fwd<double>>>&);

}  // namespace dravik
