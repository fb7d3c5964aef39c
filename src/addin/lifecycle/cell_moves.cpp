#include "addin/lifecycle/cell_moves.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <map>
#include <optional>
#include <ranges>
#include <set>
#include <span>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "addin/lifecycle/place_blocks.hpp"
#include "addin/registry/formula_text.hpp"
#include "dravik/core/containers.hpp"

namespace dravik::addin {
namespace {

/// Each gone cell's formula is compared with at most this many places of the same shape when telling how the cells
/// moved, and at most this many ways of moving are tried.
constexpr std::size_t most_pairs_compared = std::size_t{1} << 16;
constexpr std::size_t most_shifts_tried = 64;

/// How a cell moved: from one sheet to another, by so many rows and columns.
struct Shift {
    SheetId from;
    SheetId to;
    std::int32_t rows;
    std::int32_t columns;

    friend auto operator<=>(const Shift&, const Shift&) = default;
};

struct ShiftHash {
    std::size_t operator()(const Shift& shift) const noexcept {
        return std::hash<CellId>{}({shift.from * 0x9E3779B97F4A7C15 ^ shift.to, shift.rows, shift.columns});
    }
};

std::int64_t length_of(const Shift& shift) {
    return (shift.from != shift.to) + std::abs(std::int64_t{shift.rows}) + std::abs(std::int64_t{shift.columns});
}

Shift shift_of(const CellId& from, const CellId& to) {
    return {from.sheet, to.sheet, to.row - from.row, to.column - from.column};
}

/// The ways of moving that the cells that left their places vote for, best first: those that found their handles
/// elsewhere, and the others' formulas.
std::vector<Shift> ranked_shifts(std::span<const MovingCell> cells, std::span<const Candidate> candidates,
                                 std::span<const CellMove> found_by_handle,
                                 const std::unordered_map<std::string_view, std::vector<const Candidate*>>& by_shape) {
    // Every pair of a cell and a place of its shape votes, up to tens of thousands of them: they are counted in a hash
    // table, and ranked below.
    std::unordered_map<Shift, std::size_t, ShiftHash> votes;
    for (const CellMove& move : found_by_handle)
        votes[shift_of(move.from, move.to)] += 4;
    std::unordered_map<std::string_view, std::size_t> pairs_of_shape;
    // Each text is normalised once, however many it is compared with: a block of lines of one shape compares each
    // cell's formula with every place of its column.
    std::vector<std::optional<std::string>> normal_texts(candidates.size());
    const auto normal_text_of = [&](const Candidate* candidate) -> const std::string& {
        std::optional<std::string>& known = normal_texts[static_cast<std::size_t>(candidate - candidates.data())];
        if (!known) known = normalize_formula_text(candidate->text);
        return *known;
    };
    for (const MovingCell& moving : cells) {
        if (!has_left(moving) || !moving.formula) continue;
        const auto found = by_shape.find(moving.shape);
        if (found == by_shape.end()) continue;
        std::size_t& pairs = pairs_of_shape[moving.shape];
        if (pairs > most_pairs_compared) continue;
        pairs += found->second.size();
        const std::string normal = normalize_formula_text(*moving.formula);
        for (const Candidate* candidate : found->second) {
            if (candidate->place == moving.cell) continue;
            const bool same = *moving.formula == candidate->text || normal == normal_text_of(candidate);
            votes[shift_of(moving.cell, candidate->place)] += same ? 2 : 1;
        }
    }
    std::vector<std::pair<Shift, std::size_t>> ranked(votes.begin(), votes.end());
    const auto rank = [](const std::pair<Shift, std::size_t>& way) {
        return std::tuple(way.first.from != way.first.to, -static_cast<std::int64_t>(way.second), length_of(way.first),
                          way.first);
    };
    std::ranges::sort(ranked, {}, rank);
    if (ranked.size() > most_shifts_tried) ranked.resize(most_shifts_tried);
    std::vector<Shift> shifts;
    for (const auto& [shift, count] : ranked)
        shifts.push_back(shift);
    return shifts;
}

}  // namespace

std::vector<CellMove> find_moves(std::span<const MovingCell> cells, std::span<const Candidate> candidates) {
    std::unordered_map<std::string_view, std::vector<const Candidate*>> by_shape;
    std::map<CellId, const Candidate*> by_place;
    // A handle shown at two places, as after a copy of its cell, tells neither apart.
    std::unordered_map<std::string_view, const Candidate*> by_handle;
    for (const Candidate& candidate : candidates) {
        by_shape[candidate.shape].push_back(&candidate);
        by_place.emplace(candidate.place, &candidate);
        if (!candidate.handle) continue;
        if (const auto [shown, is_new] = by_handle.emplace(*candidate.handle, &candidate); !is_new)
            shown->second = nullptr;
    }

    // Nor does a handle that two of the cells answered, as cells that ask the engine for the same thing with the same
    // inputs do: each would go to the one place that shows it.
    std::unordered_map<std::string_view, std::size_t> answered;
    for (const MovingCell& moving : cells)
        if (moving.handle && moving.formula) ++answered[*moving.handle];

    std::vector<CellMove> moves;
    std::set<CellId> taken;
    std::vector<bool> moved(cells.size());
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const MovingCell& moving = cells[i];
        if (!moving.handle || !moving.formula || answered[*moving.handle] > 1) continue;
        const auto shown = by_handle.find(*moving.handle);
        if (shown == by_handle.end() || !shown->second || shown->second->shape != moving.shape) continue;
        if (shown->second->place != moving.cell) moves.push_back({moving.cell, shown->second->place});
        moved[i] = true;
        taken.insert(shown->second->place);
    }
    const std::size_t found_by_handle = moves.size();

    for (const Shift& shift : ranked_shifts(cells, candidates, std::span(moves).first(found_by_handle), by_shape)) {
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const MovingCell& moving = cells[i];
            if (moved[i] || !moving.formula || moving.cell.sheet != shift.from) continue;
            const CellId place{shift.to, moving.cell.row + shift.rows, moving.cell.column + shift.columns};
            const auto candidate = by_place.find(place);
            if (candidate == by_place.end() || taken.contains(place) || candidate->second->shape != moving.shape)
                continue;
            // Excel shows a cell's handle wherever the cell is, so one that shows it nowhere is gone.
            if (moving.handle) continue;
            moved[i] = true;
            taken.insert(place);
            moves.push_back({moving.cell, place});
        }
    }
    return moves;
}

namespace {

/// The moves by the place that each leaves, or goes to.
SortedIndex<CellId> moves_by_place(std::span<const CellMove> moves, CellId CellMove::*place) {
    std::vector<std::pair<CellId, std::size_t>> entries;
    entries.reserve(moves.size());
    for (std::size_t index = 0; index < moves.size(); ++index)
        entries.emplace_back(moves[index].*place, index);
    return SortedIndex<CellId>(std::move(entries));
}

}  // namespace

std::optional<std::vector<CellMove>> in_moving_order(std::span<const CellMove> moves) {
    std::vector<CellMove> ordered;
    ordered.reserve(moves.size());
    std::ranges::copy_if(moves, std::back_inserter(ordered), [](const CellMove& move) { return move.from != move.to; });
    // Rows that came and went keep the lines in their order: a cell that moves up goes once the one above it has, and
    // one that moves down once the one below it has, so that a share of the moves taken so is a run of whole lines.
    const auto moves_up = [](const CellMove& move) { return move.to < move.from; };
    const auto up = std::ranges::stable_partition(ordered, moves_up).begin();
    std::sort(ordered.begin(), up, [](const CellMove& a, const CellMove& b) { return a.from < b.from; });
    std::sort(up, ordered.end(), [](const CellMove& a, const CellMove& b) { return b.from < a.from; });
    const SortedIndex<CellId> leaving = moves_by_place(ordered, &CellMove::from);
    // Each goes to a place that no move still to be made leaves.
    std::size_t made = 0;
    const bool to_free_places = std::ranges::all_of(ordered, [&](const CellMove& move) {
        const std::optional<std::size_t> leaves = leaving.find(move.to);
        const std::size_t index = made++;
        return !leaves || *leaves < index;
    });
    if (to_free_places) return ordered;

    // Else each move frees the place of the one whose destination it leaves: the moves make chains, each starting
    // where a cell goes to a place that no move leaves.
    const SortedIndex<CellId> going = moves_by_place(ordered, &CellMove::to);
    std::vector<CellMove> chained;
    chained.reserve(ordered.size());
    for (std::size_t first = 0; first < ordered.size(); ++first) {
        if (leaving.find(ordered[first].to)) continue;
        for (std::size_t index = first;;) {
            chained.push_back(ordered[index]);
            const std::optional<std::size_t> next = going.find(ordered[index].from);
            if (!next) break;
            index = *next;
        }
    }
    if (chained.size() != ordered.size()) return std::nullopt;
    return chained;
}

namespace {

/// Only a call made afresh tells what a cell holds where another has come to its place, or where lines came and went
/// beside it: a cell that others' moving brought to where another cell was calculated with the same formula, and the
/// cells of ours that no tracked cell holds, since they show what they were calculated with elsewhere. Where lines came
/// and went, any cell may stand beside where another was calculated, and the sheet is calculated again; elsewhere the
/// moves tell which places took another cell than they held.
Moved places_taken(std::span<const CellMove> moves, const std::set<SheetId>& lines_changed,
                   const std::set<SheetId>& uncalled) {
    Moved moved;
    for (const CellMove& move : moves) {
        if (uncalled.contains(move.from.sheet) && uncalled.contains(move.to.sheet)) continue;
        if (lines_changed.contains(move.from.sheet) || lines_changed.contains(move.to.sheet))
            moved.sheets_to_recalculate.insert({move.from.sheet, move.to.sheet});
        else
            moved.cells_to_recalculate.push_back(move.to);
    }
    return moved;
}

}  // namespace

Moved move_cells(WorkbookRegistry& registry, std::span<const CellMove> moves, std::size_t made_now,
                 std::span<const MovingCell> cells, std::span<const Candidate> candidates,
                 const std::set<SheetId>& lines_changed, bool search_elsewhere, const std::set<SheetId>& uncalled) {
    // Of the places of the cells, which are few beside the moves of rows.
    std::set<CellId> places;
    for (const MovingCell& cell : cells)
        places.insert(cell.cell);
    std::set<CellId> moved_from;
    std::set<CellId> moved_to;
    for (const CellMove& move : moves) {
        if (places.contains(move.from)) moved_from.insert(move.from);
        if (places.contains(move.to)) moved_to.insert(move.to);
    }
    Moved moved = places_taken(moves, lines_changed, uncalled);
    std::vector<CellId> forgotten;
    for (const MovingCell& cell : cells) {
        if (moved_from.contains(cell.cell)) continue;
        if (cell.how == Unsettled::Gone) {
            // Only a handle tells a cell that went to another sheet from another there of the same formula, such as
            // a copy's, and the cells that show none define nothing that needs them found. One whose place another
            // cell takes goes with that move, and is sought no longer: the cell that takes the place may hold the
            // same formula.
            if (search_elsewhere && cell.formula && cell.handle && !moved_to.contains(cell.cell)) {
                // Its jobs would wait for a place that no longer calls.
                registry.cells().note_cell_left(cell.cell);
                moved.sought.push_back(cell);
                moved.sought.back().calls_when_sought = registry.cells().calls_begun();
            } else {
                forgotten.push_back(cell.cell);
            }
            if (!uncalled.contains(cell.cell.sheet) && lines_changed.contains(cell.cell.sheet))
                moved.sheets_to_recalculate.insert(cell.cell.sheet);
        } else if (cell.how == Unsettled::Displaced && !moved_to.contains(cell.cell)) {
            moved.sheets_to_recalculate.insert(cell.cell.sheet);
        }
    }
    for (const CellId& cell : forgotten)
        registry.forget_cell(cell);
    registry.move_cells(moves.first(made_now));
    // A displaced cell that stays shows another cell's handle there, or an error, until its call, asked of Excel
    // once the cells have moved, replaces it. Excel may make the call before the marking returns, so this comes first.
    for (const MovingCell& cell : cells)
        if (cell.how == Unsettled::Displaced && !moved_from.contains(cell.cell) && !moved_to.contains(cell.cell))
            registry.cells().note_shown_until_called(cell.cell, cell.place_shows);

    // The places that show a formula of ours and that no tracked cell holds, where their sheets are not calculated
    // whole anyway.
    for (const Candidate& candidate : candidates)
        if (!registry.cells().tracks(candidate.place)) moved.cells_to_recalculate.push_back(candidate.place);
    std::erase_if(moved.cells_to_recalculate,
                  [&](const CellId& cell) { return moved.sheets_to_recalculate.contains(cell.sheet); });
    return moved;
}

std::vector<CellId> cells_that_may_stand_for_others(const WorkbookRegistry& registry, std::span<const CellMove> moves,
                                                    const std::unordered_set<CellId>& moved) {
    // By sheet and column, the ways that cells left it by.
    using Way = std::pair<std::int32_t, std::int32_t>;
    std::map<std::pair<SheetId, std::int32_t>, std::set<Way>> columns_left;
    for (const CellMove& move : moves)
        if (move.from.sheet == move.to.sheet && move.to.column != move.from.column)
            columns_left[{move.from.sheet, move.from.column}].insert(
                {move.to.row - move.from.row, move.to.column - move.from.column});
    const auto shape_of = [&](const CellId& cell) {
        std::optional<std::size_t> shape;
        registry.cells().visit_from(cell, [&](const CellId& tracked_cell, const TrackedCell& tracked) {
            if (tracked_cell == cell) shape = tracked.digests.shape;
            return false;
        });
        return shape;
    };
    std::set<SheetId> sheets;
    for (const auto& line : std::views::keys(columns_left))
        sheets.insert(line.first);
    std::set<CellId> standing;
    for (const SheetId sheet : sheets)
        registry.cells().visit_from(CellId{.sheet = sheet}, [&](const CellId& cell, const TrackedCell& tracked) {
            if (cell.sheet != sheet) return false;
            const auto column = columns_left.find({cell.sheet, cell.column});
            if (!tracked.digests.shape || moved.contains(cell) || column == columns_left.end()) return true;
            for (const auto& [rows, columns] : column->second) {
                const CellId beside{cell.sheet, cell.row + rows, cell.column + columns};
                if (moved.contains(beside) || shape_of(beside) != tracked.digests.shape) continue;
                standing.insert(cell);
                standing.insert(beside);
            }
            return true;
        });
    return {standing.begin(), standing.end()};
}

bool moves_tell_every_cell(std::span<const MovingCell> moving, std::span<const CellMove> moves,
                           const std::unordered_set<CellId>& moved) {
    const auto shift = [](const CellMove& move) {
        return std::tuple(move.from.sheet, move.to.sheet, move.to.row - move.from.row,
                          move.to.column - move.from.column);
    };
    if (std::ranges::any_of(moves, [&](const CellMove& move) { return shift(move) != shift(moves.front()); }))
        return false;
    return std::ranges::all_of(moving,
                               [&](const MovingCell& cell) { return !has_left(cell) || moved.contains(cell.cell); });
}

void accept_moved_formulas(ObjectRegistry& registries, const WorkbookRegistry& registry,
                           std::span<const CellMove> moves, std::span<const Candidate> candidates) {
    std::unordered_map<CellId, const std::string*> shown;
    shown.reserve(candidates.size());
    for (const Candidate& candidate : candidates)
        shown.emplace(candidate.place, &candidate.text);
    for (const CellMove& move : moves) {
        const auto text = shown.find(move.to);
        if (text == shown.end() || !registry.cells().tracks(move.to) || !is_formula(*text->second) ||
            !may_call_ours(*text->second) || registry.cells().present_formula(move.to) == *text->second)
            continue;
        registries.note_formula_shown(move.to, *text->second);
    }
}

}  // namespace dravik::addin
