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

/// Numbers the calls of one cell. Excel never says that it has started on a formula, so an evaluation is taken to
/// begin after a sweep, and whenever a function is called more often than the formula names it.
class CallNumbering {
public:
    /// `sweeps` is the number of sweeps so far.
    CallNumber next(const FunctionNames& function, const std::optional<std::string>& formula, std::uint64_t sweeps);

private:
    struct Counter {
        std::string function;
        std::uint64_t calls;
    };

    std::vector<Counter> counters_;
    std::uint64_t sweeps_at_last_call_ = 0;
};

}  // namespace dravik::addin
