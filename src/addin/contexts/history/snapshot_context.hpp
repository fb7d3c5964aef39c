#pragma once

#include "addin/contexts/context_input.hpp"
#include "addin/contexts/history/snapshot_store.hpp"
#include "addin/contexts/pricing_context.hpp"

namespace dravik::addin {

/// What a market needs and a snapshot does not hold.
struct ReplaySettings {
    QuoteLevel level = QuoteLevel::Mid;
    /// Null for none.
    SharedFixings fixings;
    bool anchor_fixings = true;
};

/// The market of a snapshot. While anything holds it, the same snapshot with the same settings gives that same market,
/// with the curves that it has built. Fails for a bad FX rate and for configurations that conflict.
Result<PricingContext> cached_snapshot_context(WorkbookRegistry& registry, const SharedSnapshot& snapshot,
                                               const ReplaySettings& settings);

}  // namespace dravik::addin
