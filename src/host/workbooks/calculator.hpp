#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

#include "host/workbooks/sheet.hpp"
#include "host/workbooks/topics.hpp"

namespace dravik::host {

/// Changes cells and recalculates them. Whatever reads a dirty cell is dirty too.
class Calculator {
public:
    using Evaluator = std::function<Operand(Cell&)>;

    void set_constant(Sheet& sheet, Position position, Value value);
    void set_formula(Sheet& sheet, Position position, Expression formula);

    /// A piece of a spill stays, as it belongs to its formula.
    void clear(Sheet& sheet, const Area& area);

    /// With all that depends on it. A cell without a formula has nothing to recalculate.
    void mark_dirty(Cell& cell);
    void mark_dirty(Sheet& sheet, const Area& area);

    std::size_t dirty_count() const { return dirty_.size(); }

    /// Each dirty cell after those that it reads, and otherwise by sheet, row and column. As in Excel with iterative
    /// calculation off, the formulas of a cycle are not evaluated, and so keep their topics: each shows what it showed,
    /// or 0 where it has never been calculated. Returns false, with cells left dirty, once `keep_going` has answered
    /// false.
    bool calculate(const Evaluator& evaluate, const std::function<bool()>& keep_going);

    /// The same for these cells alone, each after what it reads that is dirty; what reads them stays dirty.
    bool calculate_cells(std::vector<Cell*> cells, const Evaluator& evaluate, const std::function<bool()>& keep_going);

    /// A cell of each cycle met since the last call.
    std::vector<std::string> take_circular_references();

    /// Of the sheet's cells that stood in a cycle when they were last calculated, the first by row and column; null
    /// where there is none.
    static const Cell* first_circular_cell(const Sheet& sheet);

    Topics& topics() { return topics_; }

    /// Between these two a formula reads nothing, so that its references can be changed.
    static void disconnect(Cell& cell);
    static void connect(Cell& cell);

    /// Takes the formula's array off the sheet, and marks the formula dirty.
    void withdraw_spill(Cell& anchor);

    /// Gives an array that cannot spill the area it now wants, its formula having moved.
    static void move_blocked_spill(Cell& anchor, const Area& area);
    /// Of the formulas whose arrays cannot spill, marks those that now have room.
    void mark_unblocked(std::vector<Cell*> anchors);

private:
    /// The cell, emptied, with all that reads it dirty.
    Cell& overwrite(Sheet& sheet, Position position);

    void mark_all_dirty(std::vector<Cell*> cells);
    /// Nothing stands where the blocked array would spill.
    static bool has_room(Cell& anchor);
    void calculate_from(Cell& root, const Evaluator& evaluate);
    void push_dirty_precedents(Cell& cell, std::vector<Cell*>& stack);
    void mark_cycle(const Cell& start, const std::vector<Cell*>& stack);
    void leave_uncalculated(Cell& cell);
    void store(Cell& cell, Operand result);
    void spill(Cell& anchor, Grid array);

    std::unordered_set<Cell*> dirty_;
    std::vector<std::string> circular_references_;
    Topics topics_;
};

}  // namespace dravik::host
