#include "addin/lifecycle/row_shifts.hpp"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "addin/lifecycle/cell_moves.hpp"
#include "tests/support/results.hpp"

namespace dravik::addin {
namespace {

constexpr SheetId sheet = 7;
constexpr std::int32_t definitions_column = 0;
constexpr std::int32_t readers_column = 2;

/// Rows inserted before `row` where `count` is positive, or deleted from it where negative.
struct RowChange {
    std::int32_t row;
    std::int32_t count;
};

/// Where the changes, made one after the other, take a row: none where it is deleted.
std::optional<std::int32_t> row_after(std::int32_t row, const std::vector<RowChange>& changes) {
    for (const RowChange& change : changes) {
        if (row < change.row) continue;
        if (change.count < 0 && row < change.row - change.count) return std::nullopt;
        row += change.count;
    }
    return row;
}

/// A sheet whose rows each hold a definition, which shows a handle of its own, and a reader beside it, which shows
/// none: rows `rows` of every `spacing`th row hold a definition, the others a reader alone.
struct Desk {
    std::vector<CellDigest> cells;
    std::map<CellId, std::size_t> shown;
    std::vector<CellMove> moves;
    std::vector<CellId> gone;
    std::size_t reads = 0;

    Desk(std::int32_t rows, std::int32_t spacing, const std::vector<RowChange>& changes) {
        for (std::int32_t row = 0; row < rows; ++row) {
            const bool defines = row % spacing == 0;
            for (const std::int32_t column : {definitions_column, readers_column}) {
                if (column == definitions_column && !defines) continue;
                const CellId cell{sheet, row, column};
                const std::optional<std::size_t> handle =
                    column == definitions_column ? std::optional(std::hash<std::string>()(std::to_string(row)))
                                                 : std::nullopt;
                cells.push_back({cell, 1, handle});
                const std::optional<std::int32_t> now = row_after(row, changes);
                if (!now) {
                    gone.push_back(cell);
                    continue;
                }
                if (*now != row) moves.push_back({cell, {sheet, *now, column}});
                if (handle) shown.emplace(CellId{sheet, *now, column}, *handle);
            }
        }
    }

    PlatformResult<std::optional<RowShifts>> find() {
        return find_row_shifts(
            cells,
            [&](const CellId& place) -> PlatformResult<std::optional<std::size_t>> {
                ++reads;
                const auto found = shown.find(place);
                return found == shown.end() ? std::nullopt : std::optional(found->second);
            },
            256);
    }
};

bool same_moves(std::vector<CellMove> found, std::vector<CellMove> expected) {
    const auto order = [](const CellMove& move) { return move.from; };
    std::ranges::sort(found, {}, order);
    std::ranges::sort(expected, {}, order);
    return std::ranges::equal(found, expected,
                              [](const CellMove& a, const CellMove& b) { return a.from == b.from && a.to == b.to; });
}

// Whole rows inserted or deleted move the cells below them alike: the handles read at a few places tell each cell's
// new place, and which went with their rows, as the rows themselves do.
TEST(RowShifts, TellWhereRowsInsertedOrDeletedTookEachCellInAFewReads) {
    const std::vector<std::pair<std::string, std::vector<RowChange>>> cases{
        {"a row deleted in the middle", {{5'000, -1}}},
        {"three rows deleted in the middle", {{4'321, -3}}},
        {"two rows inserted in the middle", {{6'000, 2}}},
        {"two rows inserted at the top", {{0, 2}}},
        {"two rows deleted at the top", {{0, -2}}},
        {"a row deleted in two places", {{2'000, -1}, {7'000, -1}}},
        {"a row deleted and two inserted further down", {{3'000, -1}, {8'000, 2}}},
    };
    for (const auto& [what, changes] : cases) {
        Desk desk(10'000, 1, changes);
        const std::optional<RowShifts> shifts = must(desk.find());
        ASSERT_TRUE(shifts) << what;
        EXPECT_TRUE(same_moves(shifts->moves, desk.moves)) << what;
        std::vector<CellId> gone = shifts->gone;
        std::ranges::sort(gone);
        EXPECT_EQ(gone, desk.gone) << what;
        EXPECT_LE(desk.reads, 80U) << what;
    }
}

// What the handles leave open is not guessed: the sheet is to be followed whole.
TEST(RowShifts, LeaveOpenWhatTheHandlesDoNotTell) {
    const std::vector<std::tuple<std::string, std::int32_t, std::vector<RowChange>>> cases{
        // A definition gone from the last rows may have gone anywhere.
        {"the last row deleted", 1, {{9'999, -1}}},
        // Readers between two definitions that moved apart may have gone either way.
        {"a row deleted between sparse definitions", 10, {{5'005, -1}}},
        {"nothing moved", 1, {}},
        // Between two places read whose definitions stand where they stood, nothing seems to have moved.
        {"a row deleted and one inserted further down", 1, {{3'000, -1}, {8'000, 1}}},
    };
    for (const auto& [what, spacing, changes] : cases) {
        Desk desk(10'000, spacing, changes);
        EXPECT_FALSE(must(desk.find())) << what;
    }
}

// Whatever the desk, the handles are believed only as far as they tell: a shift that is found takes each cell where
// the rows took it, and those of deleted rows are gone, as the rows themselves tell. Desks of a few dozen rows whose
// lines are defined in part, fail now and then or hold a copy of another's definition, and whose inserted rows are
// now and then written with new definitions, lose rows in up to three places, or gain them. Rows both deleted and
// inserted can cancel out between two places read, which the passes after then confirm.
TEST(RowShifts, NeverTellAnotherPlaceThanTheRowsTookACellTo) {
    std::mt19937 random(20261231);
    const auto chance = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(random) < p; };
    const auto below = [&](std::int32_t n) { return std::uniform_int_distribution<std::int32_t>(0, n - 1)(random); };
    int found = 0;
    for (int history = 0; history < 5'000; ++history) {
        const std::int32_t rows = 2 + below(40);
        const double defined = chance(0.5) ? 1.0 : 0.6;
        const bool inserted = chance(0.5);
        std::vector<RowChange> changes(1 + below(3));
        for (RowChange& change : changes)
            change = {below(rows + 1), inserted ? 1 + below(3) : -1 - below(3)};
        std::vector<CellDigest> cells;
        std::map<CellId, std::size_t> shown;
        std::map<CellId, std::optional<std::int32_t>> truth;
        std::size_t handles = 0;
        for (std::int32_t row = 0; row < rows; ++row) {
            for (const std::int32_t column : {definitions_column, readers_column}) {
                const bool defines = column == definitions_column;
                if (defines ? !chance(defined) : !chance(0.7)) continue;
                const CellId cell{sheet, row, column};
                std::optional<std::size_t> handle;
                // A failing definition shows no handle, and a copy shows its original's.
                if (defines && !chance(0.1)) handle = chance(0.03) && handles > 0 ? handles : ++handles;
                cells.push_back({cell, 1, handle});
                const std::optional<std::int32_t> now = row_after(row, changes);
                truth.emplace(cell, now);
                if (now && handle) shown.emplace(CellId{sheet, *now, column}, *handle);
            }
        }
        // Inserted rows, and places that deleted rows left, now and then show definitions written unheard, which no
        // tracked cell is.
        for (std::int32_t row = 0; row < rows + 9; ++row)
            if (!shown.contains({sheet, row, definitions_column}) && chance(0.1))
                shown.emplace(CellId{sheet, row, definitions_column}, 1'000 + row);
        const std::optional<RowShifts> shifts = must(find_row_shifts(
            cells,
            [&](const CellId& place) -> PlatformResult<std::optional<std::size_t>> {
                const auto at = shown.find(place);
                return at == shown.end() ? std::nullopt : std::optional(at->second);
            },
            256));
        if (!shifts) continue;
        ++found;
        std::map<CellId, std::optional<std::int32_t>> told;
        for (const CellDigest& cell : cells)
            told.emplace(cell.cell, cell.cell.row);
        for (const CellMove& move : shifts->moves)
            told[move.from] = move.to.row;
        for (const CellId& cell : shifts->gone)
            told[cell] = std::nullopt;
        for (const auto& [cell, now] : truth)
            ASSERT_EQ(told[cell], now) << "history " << history << ": the cell of row " << cell.row << ", column "
                                       << cell.column;
    }
    // Many histories are told: the test checks the shifts, not only the refusals.
    EXPECT_GT(found, 800);
}

// The moves that rows make can be made a share at a time, as long as each goes to a place that no cell still holds.
TEST(RowShifts, AreMadeInAnOrderInWhichEachCellGoesToAFreePlace) {
    const auto shifted = [](std::initializer_list<std::pair<std::int32_t, std::int32_t>> shifts, std::int32_t rows) {
        // Each cell of two columns moves by the rows of the last change above it, and the rows changed are gone.
        std::vector<CellMove> moves;
        for (std::int32_t row = 0; row < rows; ++row) {
            std::int32_t by = 0;
            bool gone = false;
            for (const auto& [at, change] : shifts) {
                if (row == at && change < 0) gone = true;
                if (row >= at) by += change;
            }
            for (const std::int32_t column : {0, 3})
                if (!gone && by != 0) moves.push_back({{1, row, column}, {1, row + by, column}});
        }
        return moves;
    };
    const struct {
        const char* what;
        std::vector<CellMove> moves;
    } cases[] = {
        {"a row deleted", shifted({{40, -1}}, 100)},
        {"a row inserted", shifted({{40, 1}}, 100)},
        {"rows deleted in many places", shifted({{10, -1}, {20, -1}, {21, -1}, {60, -1}}, 100)},
        {"rows inserted and deleted", shifted({{10, 2}, {50, -1}, {70, 1}}, 100)},
    };
    for (const auto& [what, moves] : cases) {
        const std::optional<std::vector<CellMove>> ordered = in_moving_order(moves);
        ASSERT_TRUE(ordered) << what;
        ASSERT_EQ(ordered->size(), moves.size()) << what;
        std::set<CellId> held;
        for (const CellMove& move : moves)
            held.insert(move.from);
        for (const CellMove& move : *ordered) {
            EXPECT_FALSE(held.contains(move.to)) << what << ": row " << move.from.row;
            EXPECT_EQ(held.erase(move.from), 1U) << what << ": row " << move.from.row;
            held.insert(move.to);
        }
    }
    // Two cells that change places can only move at once.
    const std::vector<CellMove> swapped{{{1, 4, 0}, {1, 5, 0}}, {{1, 5, 0}, {1, 4, 0}}};
    EXPECT_FALSE(in_moving_order(swapped));
}

}  // namespace
}  // namespace dravik::addin
