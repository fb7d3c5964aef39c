#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>

#include "addin/registry/registry_observer.hpp"
#include "addin/registry/workbook_id.hpp"
#include "addin/xl/cell_id.hpp"

namespace dravik::addin {

/// The cell for whose sake a context cannot be used.
struct BlockedInput {
    CellId cell;
    std::string_view message;
};

/// The cells whose last evaluation had a failing call, and the contexts that go without their inputs for it.
///
/// Every evaluation clears its cell's failure, and may well record it again. So only the difference between one
/// review and the next counts as a change.
class CellFailures {
public:
    /// Null when the cell has not failed.
    const std::string* message_of(const CellId& cell) const;

    /// The first in the order of cells.
    std::optional<BlockedInput> blocking(std::string_view context) const;

    /// The cell's evaluation adds, or tries to add, an input to the context. Should any of its calls fail, the input
    /// is lost.
    void note_input(const CellId& cell, std::string context);

    void record(WorkbookId workbook, const CellId& cell, std::string message);
    void clear(const CellId& cell);
    void release_workbook(WorkbookId workbook);

    /// Each cell's failure goes to its new place, all at once, and is no change for a review.
    void move_cells(std::span<const CellMove> moves);

    bool differ_from_review() const;
    void mark_reviewed() { as_reviewed_.clear(); }

private:
    struct CellFailure {
        WorkbookId workbook;
        std::string message;
        std::set<std::string> contexts;

        friend bool operator==(const CellFailure&, const CellFailure&) = default;
    };

    std::optional<CellFailure> failure_of(const CellId& cell) const;
    void remember_reviewed(const CellId& cell);

    std::map<CellId, CellFailure> failures_;
    std::map<std::string, std::set<CellId>, std::less<>> cells_by_context_;
    /// Of the cells that have been touched since.
    std::map<CellId, std::optional<CellFailure>> as_reviewed_;

    /// Of the evaluation in progress.
    struct {
        CellId cell;
        std::set<std::string> contexts;
    } noted_;
};

}  // namespace dravik::addin
