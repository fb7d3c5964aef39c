/*
 * Keeps the cells of the sheets up to date as constants and formulas change. An edit empties the
 * cell through overwrite, which marks its readers dirty, and theirs in turn; calculate then works
 * the dirty cells off, each after its dirty precedents. A formula waits in dirty_ from the moment
 * it leaves Clean until store or leave_uncalculated puts it back. Arrays spill into piece cells
 * that point to their anchor, and an array without room is listed in the sheet's blocked areas
 * until cells there are freed.
 */
#include "host/workbooks/calculator.hpp"

#include <algorithm>
#include <tuple>
#include <utility>

namespace dravik::host {
namespace {

using State = Cell::State;

template <class Visit>
void for_each_reference(const Cell& cell, Visit&& visit) {
    if (!cell.formula) return;
    for (const auto& step : cell.formula->steps)
        if (const auto* reference = std::get_if<Reference>(&step); reference && reference->sheet) visit(*reference);
}

/// Takes the cell's array off the sheet. Answers the blocked formulas that watch the cells it frees.
std::vector<Cell*> remove_spill(Cell& anchor, const std::optional<Area>& returning = std::nullopt) {
    // A blocked array owns no pieces, only its entry among the blocked areas. Cells in `returning`
    // are about to be filled again by the same formula, so they free nothing for others.
    std::vector<Cell*> unblocked;
    if (!anchor.spill) return unblocked;
    Sheet& sheet = *anchor.sheet;
    if (anchor.is_blocked) {
        sheet.blocked.remove(*anchor.spill, anchor);
    } else {
        anchor.spill->for_each([&](Position position) {
            if (position == anchor.position) return;
            sheet.cells.erase(position);
            sheet.forget_used_area();
            if (!returning || !returning->contains(position)) sheet.blocked.collect(position, unblocked);
        });
    }
    anchor.spill.reset();
    anchor.is_blocked = false;
    anchor.blocker.reset();
    return unblocked;
}

// An empty position has no cell, and the anchor's own pieces do not hinder it, so an array can
// spill again over itself.
bool is_in_the_way(const Cell& anchor, const Cell* cell) {
    return cell && cell != &anchor && cell->anchor != &anchor;
}

/// A cell that stands where the array would spill.
std::optional<Position> first_blocker(const Cell& anchor, const Area& area) {
    for (const Cell* cell : anchor.sheet->cells_in(area))
        if (is_in_the_way(anchor, cell)) return cell->position;
    return std::nullopt;
}

/// A formula that only refers to cells shows an empty one as 0.
Operand with_zeros_for_blanks(Operand result) {
    const auto fill = [](Value& value) {
        if (std::holds_alternative<Blank>(value)) value = 0.0;
    };
    if (auto* grid = std::get_if<Grid>(&result))
        std::ranges::for_each(grid->values, fill);
    else
        fill(std::get<Value>(result));
    return result;
}

}  // namespace

void Calculator::connect(Cell& cell) {
    for_each_reference(cell, [&](const Reference& read) { read.sheet->readers.add(read.area, cell); });
}

// Has to run while the references still hold the areas that connect registered, as the entries are
// found by area.
void Calculator::disconnect(Cell& cell) {
    for_each_reference(cell, [&](const Reference& read) { read.sheet->readers.remove(read.area, cell); });
}

// Marked while the extent still covers the array, so that the readers of its pieces become dirty
// too; afterwards only the anchor's own cell is left.
void Calculator::withdraw_spill(Cell& anchor) {
    mark_dirty(anchor);
    mark_unblocked(remove_spill(anchor));
}

void Calculator::move_blocked_spill(Cell& anchor, const Area& area) {
    Sheet& sheet = *anchor.sheet;
    // The blocked entry is found by the old area, so it goes before the spill changes.
    sheet.blocked.remove(*anchor.spill, anchor);
    anchor.spill = area;
    anchor.blocker.reset();
    sheet.blocked.add(area, anchor);
}

bool Calculator::has_room(Cell& anchor) {
    const Area& area = *anchor.spill;
    if (!area.last.is_on_sheet()) return false;
    // The blocker found last time is tried first: while it still stands there, one lookup answers
    // and the area is not searched.
    if (anchor.blocker && area.contains(*anchor.blocker) && is_in_the_way(anchor, anchor.sheet->find(*anchor.blocker)))
        return false;
    anchor.blocker = first_blocker(anchor, area);
    return !anchor.blocker;
}

// A formula that is already dirty is left out, since it looks for room itself when it is
// calculated.
void Calculator::mark_unblocked(std::vector<Cell*> anchors) {
    // A formula whose array stays blocked would show #SPILL! again: only one that now has room is calculated.
    std::erase_if(anchors, [&](Cell* anchor) { return anchor->state != State::Clean || !has_room(*anchor); });
    mark_all_dirty(std::move(anchors));
}

Cell& Calculator::overwrite(Sheet& sheet, Position position) {
    // Writing into a piece takes the whole array off the sheet and erases that piece, so the cell
    // is fetched afresh below. When the formula is calculated again, it finds the new cell in its
    // way and shows #SPILL!.
    if (Cell* old = sheet.find(position); old && old->anchor) withdraw_spill(*old->anchor);
    Cell& cell = sheet.at(position);
    if (cell.spill) withdraw_spill(cell);

    std::vector<Cell*> affected;
    sheet.readers.collect(position, affected);
    mark_all_dirty(std::move(affected));

    // Needs the old formula, so it precedes the reset. The cell leaves dirty_ only now, because
    // withdrawing its spill, or a reference to itself, may just have put it there.
    disconnect(cell);
    topics_.release(cell);
    dirty_.erase(&cell);
    cell = Cell{.sheet = &sheet, .position = position};
    return cell;
}

void Calculator::set_constant(Sheet& sheet, Position position, Value value) {
    overwrite(sheet, position).value = std::move(value);
    // A blank is not stored as a cell. The cell is erased before the watchers are asked, or
    // has_room would still find it in the way.
    if (std::holds_alternative<Blank>(sheet.at(position).value)) {
        sheet.cells.erase(position);
        sheet.forget_used_area();
        std::vector<Cell*> watchers;
        sheet.blocked.collect(position, watchers);
        mark_unblocked(std::move(watchers));
    }
}

void Calculator::set_formula(Sheet& sheet, Position position, Expression formula) {
    Cell& cell = overwrite(sheet, position);
    // The formula is in place before the marking, which passes over cells without one.
    cell.formula = std::make_unique<Expression>(std::move(formula));
    connect(cell);
    mark_dirty(cell);
}

void Calculator::clear(Sheet& sheet, const Area& area) {
    std::erase_if(sheet.labels, [&](const auto& label) { return area.contains(label.first); });
    // Positions are gathered first, because set_constant erases cells from the sheet that is being
    // walked.
    std::vector<Position> positions;
    for (const Cell* cell : sheet.cells_in(area))
        if (!cell->anchor) positions.push_back(cell->position);
    for (const Position position : positions)
        set_constant(sheet, position, Blank());
}

void Calculator::mark_dirty(Cell& cell) {
    mark_all_dirty({&cell});
}

void Calculator::mark_dirty(Sheet& sheet, const Area& area) {
    mark_all_dirty(sheet.cells_in(area));
}

void Calculator::mark_all_dirty(std::vector<Cell*> cells) {
    while (!cells.empty()) {
        Cell& cell = *cells.back();
        cells.pop_back();
        // A cell that is not Clean had its readers marked when it became dirty. Stopping here
        // handles duplicates and ends the walk around a cycle.
        if (!cell.formula || cell.state != State::Clean) continue;
        cell.state = State::Dirty;
        cell.is_circular = false;
        dirty_.insert(&cell);
        cell.extent().for_each([&](Position position) { cell.sheet->readers.collect(position, cells); });
    }
}

bool Calculator::calculate(const Evaluator& evaluate, const std::function<bool()>& keep_going) {
    // A spill that grows dirties its new readers, which may have been calculated already: hence several rounds.
    while (!dirty_.empty()) {
        // A sorted copy, since calculating takes cells out of dirty_ and a spill may add some. A
        // cell already calculated as a precedent is Clean by its turn and is skipped.
        std::vector<std::tuple<std::uint64_t, Position, Cell*>> round;
        round.reserve(dirty_.size());
        for (Cell* cell : dirty_)
            round.emplace_back(cell->sheet->id, cell->position, cell);
        std::ranges::sort(round);
        for (const auto& [sheet, position, cell] : round) {
            if (!keep_going()) return false;
            calculate_from(*cell, evaluate);
        }
    }
    return true;
}

bool Calculator::calculate_cells(std::vector<Cell*> cells, const Evaluator& evaluate,
                                 const std::function<bool()>& keep_going) {
    // A piece of a spill may go while the others calculate; a formula stays.
    std::erase_if(cells, [](const Cell* cell) { return !cell->formula; });
    std::ranges::sort(cells, {}, [](const Cell* cell) { return std::pair(cell->sheet->id, cell->position); });
    for (Cell* cell : cells) {
        if (!keep_going()) return false;
        calculate_from(*cell, evaluate);
    }
    return true;
}

// Depth first with a stack of its own, so long chains do not recurse. A cell is met first to push
// its dirty precedents and again, once they are done, to be evaluated. One pushed twice is Clean
// the second time and just popped.
void Calculator::calculate_from(Cell& root, const Evaluator& evaluate) {
    std::vector<Cell*> stack{&root};
    while (!stack.empty()) {
        Cell& cell = *stack.back();
        if (cell.state != State::Clean) {
            // Set before the precedents are looked at, so that a formula that reads itself is
            // found as a cycle.
            cell.state = State::AwaitingPrecedents;
            push_dirty_precedents(cell, stack);
            if (stack.back() != &cell) continue;
            if (cell.is_circular) {
                leave_uncalculated(cell);
            } else {
                topics_.release(cell);
                store(cell, evaluate(cell));
            }
        }
        stack.pop_back();
    }
}

void Calculator::push_dirty_precedents(Cell& cell, std::vector<Cell*>& stack) {
    std::vector<Cell*> precedents;
    for_each_reference(cell, [&](const Reference& read) {
        for (Cell* found : read.sheet->cells_in(read.area)) {
            // A piece has no formula of its own, so its anchor is the one to calculate.
            Cell* source = found->anchor ? found->anchor : found;
            if (source->state == State::Dirty) precedents.push_back(source);
            // A cell already known to be circular does not report its cycle again on the second
            // visit.
            if (source->state == State::AwaitingPrecedents && !cell.is_circular) mark_cycle(*source, stack);
        }
    });
    // In descending order, so that the first by sheet and position ends up on top: of A1 and B1,
    // A1 is calculated first.
    std::ranges::sort(precedents, std::greater(),
                      [](const Cell* source) { return std::pair(source->sheet->id, source->position); });
    stack.insert(stack.end(), precedents.begin(), precedents.end());
}

void Calculator::mark_cycle(const Cell& start, const std::vector<Cell*>& stack) {
    circular_references_.push_back(to_string(start));
    for (auto cell = stack.rbegin(); cell != stack.rend(); ++cell) {
        // Dirty cells on the stack are only waiting their turn and are not on the path. With
        // =B1+C1 in A1 and =A1 in B1, the stack is A1, C1, B1: B1 and A1 are marked, C1 is not.
        if ((*cell)->state == State::AwaitingPrecedents) {
            (*cell)->is_circular = true;
            (*cell)->sheet->may_hold_circles = true;
        }
        if (*cell == &start) return;
    }
}

void Calculator::leave_uncalculated(Cell& cell) {
    cell.state = State::Clean;
    dirty_.erase(&cell);
    // Only a formula that has never been calculated shows nothing.
    if (std::holds_alternative<Blank>(cell.value)) cell.value = 0.0;
}

const Cell* Calculator::first_circular_cell(const Sheet& sheet) {
    // As Excel, which knows its circles once it has calculated, the sheet is not searched cell by cell at each ask.
    if (!sheet.may_hold_circles) return nullptr;
    const Cell* first = nullptr;
    for (const auto& [position, cell] : sheet.cells)
        if (cell.is_circular && (!first || position < first->position)) first = &cell;
    // The flag is lowered only after a full search found nothing, so later calls return at once
    // until mark_cycle raises it.
    if (!first) sheet.may_hold_circles = false;
    return first;
}

std::vector<std::string> Calculator::take_circular_references() {
    return std::exchange(circular_references_, {});
}

void Calculator::store(Cell& cell, Operand result) {
    // Clean and out of dirty_ first: if the array grows into cells that this formula reads, spill
    // marks it dirty again, and that mark has to last.
    cell.state = State::Clean;
    dirty_.erase(&cell);
    if (cell.formula->only<Reference>()) result = with_zeros_for_blanks(std::move(result));
    if (auto* array = std::get_if<Grid>(&result); array && array->values.size() > 1)
        return spill(cell, std::move(*array));
    cell.value = first_value(result);
    mark_unblocked(remove_spill(cell));
}

void Calculator::spill(Cell& anchor, Grid array) {
    Sheet& sheet = *anchor.sheet;
    // Readers of these cells became dirty together with the anchor. When A1:A3 grows to A1:A5,
    // only the readers of A4 and A5 are still to be marked.
    const Area before = anchor.extent();
    const Area area = Area::of(anchor.position, array.rows, array.columns);
    const std::optional<Position> blocker = area.last.is_on_sheet() ? first_blocker(anchor, area) : std::nullopt;
    const bool fits = area.last.is_on_sheet() && !blocker;
    // An array that fits frees only what it no longer covers: shrinking from A1:A5 to A1:A3 frees
    // A4 and A5. One that does not fit gives up all its pieces.
    std::vector<Cell*> unblocked = remove_spill(anchor, fits ? std::optional(area) : std::nullopt);
    std::vector<Cell*> affected;
    anchor.spill = area;
    anchor.is_blocked = !fits;
    anchor.blocker = blocker;
    if (fits) {
        auto value = array.values.begin();
        area.for_each([&](Position position) {
            Cell& cell = sheet.at(position);
            cell.value = std::move(*value++);
            if (&cell != &anchor) cell.anchor = &anchor;
            if (!before.contains(position)) sheet.readers.collect(position, affected);
        });
    } else {
        anchor.value = CellError::Spill;
        sheet.blocked.add(area, anchor);
    }
    mark_all_dirty(std::move(affected));
    // Last, so that has_room sees the sheet with the new array in place.
    mark_unblocked(std::move(unblocked));
}

}  // namespace dravik::host
