#include "addin/lifecycle/row_shifts.hpp"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace dravik::addin
