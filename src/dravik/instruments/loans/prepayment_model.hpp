#pragma once

#include <utility>
#include <variant>
#include <vector>

#include "dravik/core/result.hpp"
#include "dravik/time/date.hpp"

// A CPR, or conditional prepayment rate, is the share of a balance that borrowers repay early within a year: 0.05 is
// 5%.
namespace dravik {

struct NoPrepayment {};

struct ConstantCpr {
    double cpr = 0.0;
};

struct CprCurve {
    /// Each rate applies from its date on. Before the first date nothing is prepaid.
    std::vector<std::pair<Date, double>> points;
};

/// Borrowers prepay faster the further their coupon lies above the pricer's benchmark rate.
struct Refinancing {
    double base_cpr = 0.0;
    /// At 4, a coupon 0.01 above the benchmark adds 0.04 to the CPR.
    double incentive_multiplier = 0.0;
    double maximum_cpr = 0.0;
};

using PrepaymentModel = std::variant<NoPrepayment, ConstantCpr, CprCurve, Refinancing>;

/// Every CPR must lie in [0, 1], a curve's dates must ascend strictly, a maximum must not be below its base, and a
/// multiplier must be finite and not negative.
Result<> validate_prepayment_model(const PrepaymentModel& model);

inline bool requires_benchmark(const PrepaymentModel& model) {
    return std::holds_alternative<Refinancing>(model);
}

}  // namespace dravik
