#pragma once

#include <vector>

#include "dravik/termstructures/sensitivity.hpp"

namespace dravik {

using Sensitivities = std::vector<Sensitivity>;

/// One entry for each label, where it was first met, with the sum of its values. That sum is the chain rule for a
/// quote that reaches a value through several curves.
Sensitivities merge_duplicates(Sensitivities sensitivities);

}  // namespace dravik
