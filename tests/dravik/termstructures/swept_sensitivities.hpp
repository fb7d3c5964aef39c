#pragma once

#include <vector>

#include "dravik/ad/recording.hpp"
#include "dravik/termstructures/sensitivity.hpp"
#include "tests/support/results.hpp"

namespace dravik {

/// Of the value that `value_on` computes through a `View` of the curve, grid or store.
template <class View, class Shared, class Valuation>
std::vector<Sensitivity> swept_sensitivities(const Shared& shared, const Valuation& value_on) {
    Recording recording;
    const View view(shared);
    must(recording.backward(value_on(view)));
    std::vector<Sensitivity> sensitivities;
    must(view.append_sensitivities(recording, sensitivities));
    return sensitivities;
}

}  // namespace dravik
