#include "addin/lifecycle/cell_moves.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <set>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "addin/registry/formula_text.hpp"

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

std::int64_t length_of(const Shift& shift) {
    return (shift.from != shift.to) + std::abs(std::int64_t{shift.rows}) + std::abs(std::int64_t{shift.columns});
}

/// The ways of moving that the gone cells' formulas vote for, best first.
std::vector<Shift> ranked_shifts(std::span<const MovingCell> cells,
                                 const std::unordered_map<std::string_view, std::vector<const Candidate*>>& by_shape) {
    std::map<Shift, std::size_t> votes;
    std::unordered_map<std::string_view, std::size_t> pairs_of_shape;
    for (const MovingCell& moving : cells) {
        if (!moving.is_gone) continue;
        const auto found = by_shape.find(moving.shape);
        if (found == by_shape.end()) continue;
        std::size_t& pairs = pairs_of_shape[moving.shape];
        if (pairs > most_pairs_compared) continue;
        pairs += found->second.size();
        for (const Candidate* candidate : found->second) {
            if (candidate->place == moving.cell) continue;
            const Shift shift{moving.cell.sheet, candidate->place.sheet, candidate->place.row - moving.cell.row,
                              candidate->place.column - moving.cell.column};
            votes[shift] += formula_texts_equal(moving.formula, candidate->text) ? 2 : 1;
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
    for (const Candidate& candidate : candidates) {
        by_shape[candidate.shape].push_back(&candidate);
        by_place.emplace(candidate.place, &candidate);
    }

    std::vector<CellMove> moves;
    std::set<CellId> taken;
    std::vector<bool> moved(cells.size());
    for (const Shift& shift : ranked_shifts(cells, by_shape)) {
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const MovingCell& moving = cells[i];
            if (moved[i] || moving.cell.sheet != shift.from) continue;
            const CellId place{shift.to, moving.cell.row + shift.rows, moving.cell.column + shift.columns};
            const auto candidate = by_place.find(place);
            if (candidate == by_place.end() || taken.contains(place) || candidate->second->shape != moving.shape)
                continue;
            moved[i] = true;
            taken.insert(place);
            moves.push_back({moving.cell, place});
        }
    }
    return moves;
}

}  // namespace dravik::addin
