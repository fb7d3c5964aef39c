/*
 * Writes the coupon conventions as a labelled record for diagnostics. The labels are listed by
 * hand, so a new field must be added here too, whereas the defaulted equality in the header takes
 * it in by itself.
 */
#include "dravik/indices/overnight_coupon_conventions.hpp"

#include "dravik/core/diagnostic_text.hpp"

namespace dravik {

std::string diagnostic_text(const OvernightCouponConventions& conventions) {
    return diagnostic_record("OvernightCouponConventions",
                             {{"averaging", diagnostic_text(conventions.averaging)},
                              {"lookback_days", diagnostic_text(conventions.lookback_days)},
                              {"lockout_days", diagnostic_text(conventions.lockout_days)},
                              {"observation_shift", diagnostic_text(conventions.observation_shift)},
                              {"compound_spread_daily", diagnostic_text(conventions.compound_spread_daily)}});
}

}  // namespace dravik
