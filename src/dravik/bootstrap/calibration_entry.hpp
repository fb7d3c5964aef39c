#pragma once

#include <optional>
#include <string>

#include "dravik/bootstrap/bootstrap_environment.hpp"
#include "dravik/bootstrap/calibration_instrument.hpp"

namespace dravik {

/// One quote of a bootstrapped curve, and the pillar that it determines.
struct CalibrationEntry {
    /// `curve` only names the curve in a failure.
    static Result<CalibrationEntry> from_quote(const Quote& quote, const MarketIndex& curve,
                                               const BootstrapEnvironment& environment);

    /// The quote's identifier.
    std::string label;
    CalibrationInstrument instrument;
    double level = 0.0;
    Date pillar_date;
    /// Of a bond's quoted yield, when it is not that of the coupons.
    std::optional<DayCounter> yield_day_counter;
};

}  // namespace dravik
