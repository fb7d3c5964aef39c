#pragma once

#include "dravik/ad/dual.hpp"

namespace dravik {

/// The library's number: what a valuation computes with, so that one sweep gives all its sensitivities. It converts
/// from a double and is read with `value_of`. Nothing that outlives a valuation stores one.
using Real = Dual<double>;

}  // namespace dravik
