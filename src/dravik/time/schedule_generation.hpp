#pragma once

#include <vector>

#include "dravik/core/result.hpp"
#include "dravik/time/schedule.hpp"

// The first half of building a schedule: placing its dates by the generation rule.
namespace dravik {

struct UnadjustedSchedule {
    /// Never empty.
    std::vector<Date> dates;
    /// One fewer than the dates.
    std::vector<bool> is_regular;
    /// The date that the regular steps count from.
    Date seed;
};

constexpr bool is_cds_rule(DateGenerationRule rule) {
    return rule == DateGenerationRule::CDS || rule == DateGenerationRule::CDS2015;
}

Failure<> too_many_schedule_dates();

/// For settings that have passed their checks. Of neighbours that adjust to the same day, only one is kept.
Result<UnadjustedSchedule> generate_dates(const MakeSchedule& settings);

}  // namespace dravik
