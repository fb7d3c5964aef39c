#pragma once

#include <cstddef>
#include <vector>

#include "dravik/ad/fwd.hpp"
#include "dravik/ad/recording.hpp"
#include "tests/support/results.hpp"

// Each takes a function that is generic over the number, from a std::vector of inputs to one number.
namespace dravik {

using Fwd2 = Fwd<Fwd<double>>;

/// The derivative of a function of one double, with an error of the order of step^4.
template <class Function>
double central_difference(const Function& function, double at, double step = 1e-4) {
    const auto rise = [&](double distance) { return function(at + distance) - function(at - distance); };
    return (8.0 * rise(step) - rise(2.0 * step)) / (12.0 * step);
}

/// The derivative with respect to one of several inputs.
template <class Function>
double bumped_derivative(const Function& function, std::vector<double> inputs, std::size_t i, double step = 1e-4) {
    const auto along_input = [&](double input) {
        inputs[i] = input;
        return function(inputs);
    };
    return central_difference(along_input, inputs[i], step);
}

template <class T>
struct Swept {
    double value;
    std::vector<T> adjoints;
};

template <class T, class Function>
Swept<T> swept(const Function& function, const std::vector<T>& at) {
    RecordingOf<T> recording;
    std::vector<Dual<T>> inputs;
    for (const T& value : at)
        inputs.push_back(recording.variable(value));
    const Dual<T> output = function(inputs);
    must(recording.backward(output));

    Swept<T> result{.value = value_of(output)};
    for (const Dual<T>& input : inputs)
        result.adjoints.push_back(recording.adjoint(input));
    return result;
}

/// A sweep in which input `i` carries a unit tangent, so that each adjoint's tangent is a second derivative.
template <class Function>
Swept<Fwd2> swept_along(const Function& function, const std::vector<double>& at, std::size_t i) {
    std::vector<Fwd2> inputs(at.begin(), at.end());
    inputs[i].value.tangent = 1.0;
    return swept(function, inputs);
}

}  // namespace dravik
