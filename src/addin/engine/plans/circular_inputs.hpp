#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "addin/engine/plans/cell_failures.hpp"
#include "addin/engine/plans/definition_table.hpp"

namespace dravik::addin {

/// Excel cannot see that a price depends on its context's inputs, so an input computed from that price recalculates
/// for ever. This holds a context back from the ninth change of its inputs until the user next edits a sheet.
///
/// Only what the inputs ask for counts, not which definitions say it: an input that fails and is made again as it was,
/// as one computed from the price of another context does while that price is in flight, has not changed. Nor does a
/// context count while an input of its fails, since nothing is priced on it then.
class CircularInputGuard {
public:
    /// Counts one change for each context, none of whose inputs fails, whose inputs ask for other than they did when
    /// last counted.
    void review(const DefinitionTable& definitions, const CellFailures& failures);

    /// The cell of its newest input, when the context is held back.
    std::optional<BlockedInput> blocking(std::string_view context) const;

    /// Whether that let any context go.
    bool note_edit();

private:
    struct History {
        std::uint64_t inputs_hash;
        std::uint64_t changes;
        CellId newest_input;

        bool is_held_back() const { return changes > 8; }
    };

    std::map<std::string, History, std::less<>> contexts_;
};

}  // namespace dravik::addin
