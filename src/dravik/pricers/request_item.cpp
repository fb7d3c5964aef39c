/*
 * Names a requested measure for messages and scans a request list for one measure's presence or
 * for a second fair-rate target.
 */
#include "dravik/pricers/request_item.hpp"

#include <algorithm>

namespace dravik {

std::string to_string(RequestItem item) {
    if (item.kind == Measure::FairRate) return formatted("FairRate({})", item.index);
    return std::string(to_string(item.kind));
}

bool asks_for(Requests requests, Measure measure) {
    return std::ranges::find(requests, measure, &RequestItem::kind) != requests.end();
}

// An empty list passes; two `FairRate` items fail even when their indices are equal.
Result<> check_single_fair_rate_target(Requests requests) {
    if (std::ranges::count(requests, Measure::FairRate, &RequestItem::kind) > 1)
        return fail::invalid_value("Request one fair-rate target per evaluation");
    return {};
}

}  // namespace dravik
