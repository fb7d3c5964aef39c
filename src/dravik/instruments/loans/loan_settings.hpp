#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "dravik/indices/market_index.hpp"
#include "dravik/instruments/loans/prepayment_model.hpp"
#include "dravik/time/business_day_convention.hpp"
#include "dravik/time/calendar.hpp"
#include "dravik/time/frequency.hpp"
#include "dravik/time/period.hpp"

namespace dravik {

/// Successive payments with one coupon.
struct CouponSegment {
    /// The fixed rate, or the spread over the index.
    double rate = 0.0;
    std::optional<MarketIndex> market_index;
    /// Only the last segment may leave it out, and then runs to maturity.
    std::optional<std::uint64_t> periods;
};

/// The optional terms of a loan, as they were given. `MakeLoan` has the defaults.
struct LoanSettings {
    std::optional<double> balloon_fraction;
    std::optional<PrepaymentModel> prepayment;
    std::optional<MarketIndex> credit_index;
    std::optional<double> recovery;
    std::optional<double> amortization_rate;
    std::optional<Frequency> fixing_frequency;
    std::optional<std::int32_t> fixing_lag;
    std::optional<Period> index_tenor;
    std::optional<Calendar> calendar;
    std::optional<BusinessDayConvention> business_day_convention;
    /// These two bound the all-in rate of a floating coupon.
    std::optional<double> floor;
    std::optional<double> cap;
    /// A floating loan may open with so many payments at a fixed rate.
    std::optional<std::uint64_t> introductory_periods;
    std::optional<double> introductory_rate;
    /// They take the place of the loan's own rate and index.
    std::optional<std::vector<CouponSegment>> coupon_segments;
};

}  // namespace dravik
