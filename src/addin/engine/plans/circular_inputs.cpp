/*
 * Hashes, at each review, what every context and its inputs ask for, and counts how often that
 * hash differs from the one kept before. A context whose count passes the limit is reported as
 * blocked until an edit drops all the counts.
 */
#include "addin/engine/plans/circular_inputs.hpp"

#include <algorithm>
#include <utility>

#include "addin/engine/sip_hash.hpp"

namespace dravik::addin {

void CircularInputGuard::review(const DefinitionTable& definitions, const CellFailures& failures) {
    // Built afresh, so that the history of a context that is no longer defined goes.
    decltype(contexts_) reviewed;
    for (const Definition* context : definitions.contexts()) {
        const auto inputs = definitions.inputs_of(context->handle);
        SipHash hash;
        hash.add(context->request->digest);
        for (const Definition* input : inputs)
            hash.add(input->request->digest);
        const Definition* newest = inputs.empty() ? context : std::ranges::max(inputs, {}, &Definition::serial);

        History history{.inputs_hash = hash.value(), .changes = 0, .newest_input = newest->request->site.cell};
        if (const auto before = contexts_.find(context->handle); before != contexts_.end()) {
            history.changes = before->second.changes;
            // While an input fails, the old hash stays: inputs that go from X to a failure and
            // back to X count no change, and those that come back as Y count one.
            if (failures.blocking(context->handle))
                history.inputs_hash = before->second.inputs_hash;
            else
                history.changes += before->second.inputs_hash != history.inputs_hash;
        }
        reviewed.emplace(context->handle, history);
    }
    contexts_ = std::move(reviewed);
}

std::optional<BlockedInput> CircularInputGuard::blocking(std::string_view context) const {
    const auto found = contexts_.find(context);
    if (found == contexts_.end() || !found->second.is_held_back()) return std::nullopt;
    return BlockedInput{found->second.newest_input,
                        "Market inputs changed repeatedly without an edit; a price-derived input may be circular. "
                        "Remove that dependency or edit its source to retry."};
}

bool CircularInputGuard::note_edit() {
    // The histories go whether or not one was held back, so the next review starts each context
    // from zero changes.
    return std::ranges::any_of(std::exchange(contexts_, {}),
                               [](const auto& entry) { return entry.second.is_held_back(); });
}

}  // namespace dravik::addin
