#pragma once

#include "dravik/core/result.hpp"

namespace dravik {

/// A running sum that carries its rounding errors along (Kahan, Babuska and Neumaier).
class CompensatedSum {
public:
    /// Fails, and is left as it was, when the term or the new total is not finite.
    Result<> add(double term);

    double total() const { return sum_ + compensation_; }

private:
    double sum_ = 0.0;
    double compensation_ = 0.0;
};

}  // namespace dravik
