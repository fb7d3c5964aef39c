/*
 * Adds up the time of worksheet calls and of the companion's delivery passes.
 */
#include "addin/engine/engine_metrics.hpp"

#include <algorithm>
#include <cmath>

namespace dravik::addin {

void EngineMetrics::record_worksheet_call(EngineClock::duration whole, EngineClock::duration finding_caller) {
    ++worksheet_calls;
    worksheet_ms += milliseconds(whole);
    caller_ms += milliseconds(finding_caller);
}

void EngineMetrics::record_delivery(double milliseconds) {
    // A single NaN or infinity would stay in the total for good.
    if (!std::isfinite(milliseconds)) return;
    ++delivery_passes;
    delivery_ms += milliseconds;
    max_delivery_ms = std::max(max_delivery_ms, milliseconds);
}

}  // namespace dravik::addin
