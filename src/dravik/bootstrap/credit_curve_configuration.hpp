#pragma once

#include <string>
#include <vector>

#include "dravik/indices/currency.hpp"
#include "dravik/indices/market_index.hpp"
#include "dravik/math/interpolator.hpp"
#include "dravik/time/day_counter.hpp"
#include "dravik/time/frequency.hpp"

namespace dravik {

/// How the survival curve of one credit index is bootstrapped from CDS quotes.
struct CreditCurveConfiguration {
    MarketIndex market_index;
    Currency currency{};
    MarketIndex discount_index;
    /// The fraction of the notional recovered on default.
    double recovery = 0.0;
    /// Measures the curve's time, and accrues the premium of a quote that names no day counter of its own.
    DayCounter day_counter = DayCounter::Actual360;
    Frequency premium_frequency = Frequency::Quarterly;
    Interpolator interpolator = Interpolator::LogLinear;
    bool enable_extrapolation = true;
    /// Identifiers, one for each pillar.
    std::vector<std::string> quotes;
};

}  // namespace dravik
