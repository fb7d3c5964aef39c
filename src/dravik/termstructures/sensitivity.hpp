#pragma once

#include <span>
#include <string>
#include <vector>

namespace dravik {

/// The derivative of a value with respect to one market input, per unit of that input.
struct Sensitivity {
    std::string label;
    double value;
};

/// Appends the derivative at each label's position, leaving out those whose label is empty.
void append_labelled(std::vector<Sensitivity>& sensitivities, std::span<const std::string> labels,
                     std::span<const double> derivatives);

}  // namespace dravik
