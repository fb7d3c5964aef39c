#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dravik::addin {

struct FunctionNames {
    /// "vj_context_add_quote"
    std::string_view internal;
    /// "VJ.CONTEXT.ADD.QUOTE"
    std::string_view worksheet;
};

struct CallNumber {
    /// The place of a call among its cell's calls of the same function, from 0. Every recalculation gives the same.
    std::uint64_t ordinal;
    /// It is the first call of a recalculation of its cell.
    bool begins_evaluation;
};

/// Numbers the calls of one cell. Excel never says that it has started on a formula, but it makes all the calls of one
/// evaluation of a cell one after another. So an evaluation is taken to begin with a call that does not follow one of
/// the same cell's, or that follows a sweep; and, where the formula can be read, whenever a function is called more
/// often than the formula names it.
class CallNumbering {
public:
    /// `sweeps` is the number of sweeps so far. `follows_own_call` tells that the last call from any cell was this
    /// cell's, and that no calculation has ended since. `formula` is none when it is not known.
    CallNumber next(const FunctionNames& function, const std::optional<std::string>& formula, std::uint64_t sweeps,
                    bool follows_own_call = true);

private:
    struct Counter {
        std::string function;
        std::uint64_t calls;
    };

    std::vector<Counter> counters_;
    std::uint64_t sweeps_at_last_call_ = 0;
};

}  // namespace dravik::addin
