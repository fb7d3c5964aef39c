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
class CircularInputGuard {
public:
    /// Counts one change for each context whose inputs are not those of the last review.
    void review(const DefinitionTable& definitions);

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
