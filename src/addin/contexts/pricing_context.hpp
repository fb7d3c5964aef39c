#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "addin/registry/workbook_registry.hpp"
#include "dravik/market/market_data.hpp"

// One cell owns a context's root, and any number of others contribute inputs to it. The registry holds only those
// pieces: the market is assembled from them when something first needs it, and kept until one of them changes.
namespace dravik::addin {

/// Never null.
using PricingContext = std::shared_ptr<const MarketData>;

/// `registry.get<MarketData>(handle)` answers the stored object alone: a root, which has its date and settings but none
/// of its inputs, or a market that was complete when it was stored.
template <>
struct ObjectKind<MarketData> {
    static constexpr std::string_view name = "PricingContext";
};

/// The market with all its inputs. Fails when two of them conflict.
WorksheetResult<PricingContext> resolve_context(WorkbookRegistry& registry, std::string_view handle);

/// A text that changes whenever the market does, which the handle of a root never shows. Whatever is built on the
/// market has it in its fingerprint: `fingerprint_inputs(...).in_context(identity)`. Assembles nothing, and does not
/// check the kind of the object.
WorksheetResult<std::shared_ptr<const std::string>> context_fingerprint(WorkbookRegistry& registry,
                                                                        std::string_view handle);

struct PreparedContext {
    PricingContext context;
    /// Whether a market had to be assembled for it.
    bool newly_assembled;
};

/// Makes the two functions above answer from exactly these inputs until the context is prepared again. A worker needs
/// this because its registry may still hold inputs that their cells have given up. Preparing a context as it already
/// is costs one comparison of the handles.
WorksheetResult<PreparedContext> prepare_context(WorkbookRegistry& registry, std::string_view handle,
                                                 std::span<const std::string> inputs);

}  // namespace dravik::addin
