#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "dravik/core/result.hpp"
#include "dravik/math/matrix.hpp"

namespace dravik {

/// One period of a CDS, which pays both its premium and its protection at the end.
struct PremiumPeriod {
    double accrual = 0.0;
    /// Of its end, on the credit curve's clock.
    double time = 0.0;
    double discount_factor = 0.0;
};

/// Hazard rates that are flat between the maturities of par credit default swaps, found one after another.
class HazardStrip {
public:
    HazardStrip(std::size_t pillar_count, double recovery);

    /// Continues the curve to `time` with the hazard rate at which this swap, starting today, is worth zero. A spread
    /// of zero is for leading pillars only, and gets a hazard rate of 1e-12.
    Result<> extend(double time, double spread, std::span<const PremiumPeriod> periods);

    double survival_probability(double time) const;

    /// A row for the survival probability at each pillar and a column for each spread.
    Matrix survival_by_spread() const;

private:
    /// For how long, up to `time`, the pillar's hazard rate applies.
    double exposure(std::size_t pillar, double time) const;

    Result<double> par_hazard(double spread, std::span<const PremiumPeriod> periods) const;
    Result<> differentiate_last_hazard(double spread, std::span<const PremiumPeriod> periods);

    double loss_given_default_;
    std::vector<double> times_;
    std::vector<double> hazards_;
    /// Lower triangular: a hazard rate depends on its own spread and on earlier ones.
    Matrix hazard_by_spread_;
};

}  // namespace dravik
