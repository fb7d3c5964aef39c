#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "addin/contexts/pricing_context.hpp"

namespace dravik::addin {

using SharedFixings = std::shared_ptr<const FixingStore>;

/// What one call adds to a market: a definition, the quotes that come with it, or quotes alone.
struct ContextContribution {
    using Definition = std::variant<std::monostate, SharedFixings, std::vector<FxRateRecord>, CurveConfiguration,
                                    CreditCurveConfiguration, VolatilitySurfaceConfiguration,
                                    VolatilityCubeConfiguration, PricerConfiguration, SimulationConfiguration>;

    /// A curve that names neither quotes nor other curves takes all of the context's quotes of its index.
    Definition definition;
    /// Dated as the root was when the call was made.
    StoredQuotes quotes;
};

struct ContextInput {
    /// The root's handle.
    std::string context;
    ContextContribution contribution;
};

template <>
struct ObjectKind<ContextInput> {
    static constexpr std::string_view name = "ContextInput";
};

/// Stores the contribution under a name of the calling cell, and answers its handle. Conflicts with other inputs show
/// only when the context is resolved.
WorksheetResult<std::string> add_context_input(WorkbookRegistry& registry, std::string_view context,
                                               ContextContribution contribution, const InputFingerprint& fingerprint);

/// Fails unless the handle is that of an input of this context.
WorksheetResult<std::shared_ptr<const ContextInput>> check_context_input(WorkbookRegistry& registry,
                                                                         std::string_view context,
                                                                         std::string_view handle);

/// The fixings of a fixings input, or of a context as it is stored: a root has none, whatever its inputs.
WorksheetResult<SharedFixings> fixings_source(WorkbookRegistry& registry, std::string_view handle);

}  // namespace dravik::addin
