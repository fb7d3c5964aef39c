#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host/hosting/faults.hpp"
#include "host/script/script.hpp"

namespace dravik::host {

struct Book {
    std::string file;
    std::string text;
};

/// The workbooks of examples/ and tests/books/, read from the working folder.
std::vector<Book> read_books();

/// Every cell of every open workbook by its qualified address.
using Picture = std::map<std::string, Value>;

/// What became of a book run under a plan of faults, and of a full recalculation without faults after it.
struct FaultedRun {
    ExitStatus status = ExitStatus::Success;
    std::string errors;
    /// What an export let escape.
    std::optional<std::string> escaped;
    std::array<std::uint64_t, fault_sites.size()> requests{};
    std::vector<FaultInjection::Failure> failures;
    /// The diagnostics that the add-in shows when the run has ended, before the recalculation.
    std::vector<std::string> diagnostics;
    /// Why the recalculation did not come to rest, if it did not.
    std::optional<std::string> restless;
    /// The cells without formulas when the run has ended, and those whose formulas stand in a circle, which keep what
    /// they show. A book can copy a value into one with `remember`.
    Picture constants;
    Picture recalculated;
    /// After the recalculation, by workbook, kind and name, the cells that hold the names of kept objects.
    std::map<std::string, std::vector<std::string>> holders;
    /// Those reported during the recalculation and on closing the add-in.
    std::vector<std::string> violations;
};

/// Loads the add-in, runs the book with the faults, recalculates everything without them, and closes the add-in.
FaultedRun run_with_faults(const Book& book, std::optional<FaultPlan> plan);

/// What is wrong with a faulted run, compared with one that had no faults: escapes, broken rules, a hang, a
/// diagnostic of an internal fault, and any cell that a full recalculation does not bring back to the same value,
/// unless the book copied a value that the faults changed into a constant, or a formula that stands in a circle, which
/// Excel does not calculate, shows what the faults made it show. A run that was left with results that no
/// cell took is no fault of itself: the companion gives up on a cell that fails twice, and the recalculation tries.
/// Where two cells define one name, the first to define it keeps it, and a fault may have let the other be first: when
/// a name is held by another cell than without faults, a cell may fail, or be empty, in one run and not in the other,
/// but shows no other value.
std::vector<std::string> problems_of(const FaultedRun& run, const FaultedRun& fresh);

}  // namespace dravik::host
