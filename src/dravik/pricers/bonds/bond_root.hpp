#pragma once

#include <functional>

#include "dravik/ad/fwd.hpp"
#include "dravik/core/result.hpp"

namespace dravik {

/// Where the search for a yield or a spread begins. The bracket widens until it holds the root.
struct BondRootSearch {
    double lower;
    double upper;
    /// No trial is below it. Upwards there is no limit.
    double floor;
};

/// The rate at which a price, which falls as the rate rises, meets the target. The price is handed each trial with a
/// tangent of 1, and so answers its own slope. Its failure ends the search and is returned unchanged.
Result<double> bond_root_solve(const std::function<Result<Fwd<double>>(Fwd<double>)>& price, double target,
                               const BondRootSearch& search);

}  // namespace dravik
