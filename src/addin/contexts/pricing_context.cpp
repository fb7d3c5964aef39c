/*
 * Builds the market of a context from its root and inputs, and keeps the latest one per context in
 * a cache that belongs to the registry. resolve_context takes the inputs from the registry's group
 * for the handle, while prepare_context is told them by its caller. Preparing gives the kept
 * market an identity, and from then on resolve_context and context_fingerprint answer from it
 * without consulting the group. A kept market lapses once the registry no longer has its root
 * under the same serial.
 */
#include "addin/contexts/pricing_context.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "addin/contexts/context_assembly.hpp"
#include "addin/registry/object_handle.hpp"

namespace dravik::addin {
namespace {

using Handles = std::span<const std::string>;

// A kept market is reused when the root's handle, its serial and, for one that is not prepared,
// the list of inputs all still match.
struct AssembledMarket {
    std::string root;
    std::uint64_t root_serial;
    // As the caller ordered them. The comparison in find_assembled is by position, so the same
    // handles in another order lead to a new assembly.
    std::vector<std::string> inputs;
    PricingContext context;
    /// Null unless the context has been prepared.
    std::shared_ptr<const std::string> prepared_identity;
};

/// The latest market of each context. Handles never come back, so an earlier one could not be asked for again.
class ContextCache {
public:
    /// Null when there is none, or when its root has since been rebuilt or removed.
    AssembledMarket* find(const WorkbookRegistry& registry, std::string_view root) {
        // The key leaves out the revision, so a context has one entry whatever its revision. The
        // full handle is then compared, and a handle of another revision finds nothing.
        const auto found = markets_.find(without_revision(root));
        if (found == markets_.end() || found->second.root != root) return nullptr;
        return has_current_root(registry, found->second) ? &found->second : nullptr;
    }

    void drop(std::string_view root) {
        if (const auto found = markets_.find(without_revision(root)); found != markets_.end()) markets_.erase(found);
    }

    AssembledMarket& keep(const WorkbookRegistry& registry, AssembledMarket market) {
        // Nothing reports the removal of a root, so its market is looked for whenever the cache has doubled.
        if (markets_.size() >= 2 * size_when_pruned_) {
            // Runs before the insertion. If 100 markets survive, the next search waits until 200
            // are kept, which spreads its cost over many insertions.
            std::erase_if(markets_, [&](const auto& entry) { return !has_current_root(registry, entry.second); });
            size_when_pruned_ = markets_.size();
        }
        // The key is made first because the next line moves the market, and its root with it.
        std::string key(without_revision(market.root));
        // Replaces the market of an earlier revision. References to map entries survive other
        // insertions, but not the removal of their own entry.
        return markets_.insert_or_assign(std::move(key), std::move(market)).first->second;
    }

private:
    static bool has_current_root(const WorkbookRegistry& registry, const AssembledMarket& market) {
        const auto record = registry.resolve(market.root);
        return record && (*record)->serial == market.root_serial;
    }

    std::map<std::string, AssembledMarket, std::less<>> markets_;
    std::size_t size_when_pruned_ = 0;
};

// Prepared and unprepared contexts both get their identity here, so equal serials and inputs give
// equal texts on either path.
std::shared_ptr<const std::string> identity_of(std::uint64_t root_serial, const std::vector<std::string>& inputs) {
    return std::make_shared<const std::string>(fingerprint_inputs(root_serial, inputs).inputs);
}

// Does not compare inputs: a prepared market answers even if the registry's group has since
// changed.
const AssembledMarket* find_prepared(WorkbookRegistry& registry, std::string_view handle) {
    const AssembledMarket* market = registry.cache<ContextCache>().find(registry, handle);
    return market && market->prepared_identity ? market : nullptr;
}

AssembledMarket* find_assembled(WorkbookRegistry& registry, std::string_view handle, Handles inputs) {
    AssembledMarket* market = registry.cache<ContextCache>().find(registry, handle);
    return market && std::ranges::equal(market->inputs, inputs) ? market : nullptr;
}

struct ContextPieces {
    PricingContext root;
    std::uint64_t root_serial;
    /// In the order of their handles.
    std::vector<std::shared_ptr<const ContextInput>> inputs;
};

WorksheetResult<ContextPieces> read_pieces(WorkbookRegistry& registry, std::string_view handle, Handles inputs) {
    DRAVIK_TRY(const ObjectRecord* record, registry.get_dependency(handle));
    ContextPieces pieces{record->object.get_if<MarketData>(), record->serial};
    if (!pieces.root) return refuse("expected PricingContext, received {}", record->object.kind_name());

    // Sorting a copy brings repeated handles together, so b, a, b becomes a, b, b and is refused.
    // It also fixes the order in which inputs reach the assembly, whatever their order in the
    // range.
    std::vector<std::string_view> sorted(inputs.begin(), inputs.end());
    std::ranges::sort(sorted);
    if (std::ranges::adjacent_find(sorted) != sorted.end())
        return refuse("the input range contains the same context input more than once");
    for (const std::string_view input : sorted) {
        DRAVIK_TRY(auto checked, check_context_input(registry, handle, input));
        pieces.inputs.push_back(std::move(checked));
    }
    return pieces;
}

WorksheetResult<AssembledMarket*> assemble_and_keep(WorkbookRegistry& registry, std::string_view handle, Handles inputs,
                                                    const ContextPieces& pieces) {
    ContextCache& cache = registry.cache<ContextCache>();
    // Dropped before the attempt, so a failed assembly leaves no older market behind to answer for
    // this context. Pointers to the earlier entry are invalid from here on.
    cache.drop(handle);
    // Without inputs the root is itself the market and is shared, not copied.
    DRAVIK_TRY(PricingContext context, inputs.empty() ? pieces.root : assemble_context(*pieces.root, pieces.inputs));
    return &cache.keep(registry,
                       {std::string(handle), pieces.root_serial, {inputs.begin(), inputs.end()}, std::move(context)});
}

}  // namespace

WorksheetResult<PricingContext> resolve_context(WorkbookRegistry& registry, std::string_view handle) {
    // Comes first, so a prepared context reads neither its group nor its pieces.
    if (const AssembledMarket* prepared = find_prepared(registry, handle)) return prepared->context;

    // The pieces are read even when their market is at hand: what the call stores must depend on them.
    const std::vector<std::string> inputs = registry.handles_in_group(handle);
    DRAVIK_TRY(const ContextPieces pieces, read_pieces(registry, handle, inputs));
    if (inputs.empty()) {
        // The context may have had inputs before, and a market made with them is now out of date.
        registry.cache<ContextCache>().drop(handle);
        return pieces.root;
    }
    if (const AssembledMarket* kept = find_assembled(registry, handle, inputs)) return kept->context;
    DRAVIK_TRY(const AssembledMarket* market, assemble_and_keep(registry, handle, inputs, pieces));
    return market->context;
}

WorksheetResult<std::shared_ptr<const std::string>> context_fingerprint(WorkbookRegistry& registry,
                                                                        std::string_view handle) {
    if (const AssembledMarket* prepared = find_prepared(registry, handle)) return prepared->prepared_identity;
    DRAVIK_TRY(const ObjectRecord* root, registry.get_dependency(handle));
    return identity_of(root->serial, registry.handles_in_group(handle));
}

WorksheetResult<PreparedContext> prepare_context(WorkbookRegistry& registry, std::string_view handle, Handles inputs) {
    AssembledMarket* market = find_assembled(registry, handle, inputs);
    // Settled before `market` is assigned below. Stays false without inputs, since the root is
    // then used as it is.
    const bool newly_assembled = !market && !inputs.empty();
    if (!market) {
        DRAVIK_TRY(const ContextPieces pieces, read_pieces(registry, handle, inputs));
        DRAVIK_TRY(market, assemble_and_keep(registry, handle, inputs, pieces));
    }
    // This is what marks the market as prepared. One that resolve_context had already assembled
    // from the same inputs is promoted here without being built again.
    if (!market->prepared_identity) market->prepared_identity = identity_of(market->root_serial, market->inputs);
    return PreparedContext{market->context, newly_assembled};
}

}  // namespace dravik::addin
