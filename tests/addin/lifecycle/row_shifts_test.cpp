#include "addin/lifecycle/row_shifts.hpp"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <tuple>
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
/// none: of its `rows` rows, every `spacing`th holds a definition, and the others a reader alone; or those for which
/// `defines_at` holds, and the others nothing.
struct Desk {
    std::vector<CellDigest> cells;
    std::map<CellId, std::size_t> shown;
    std::vector<CellMove> moves;
    std::vector<CellId> gone;
    std::size_t reads = 0;

    Desk(std::int32_t rows, std::int32_t spacing, const std::vector<RowChange>& changes)
        : Desk(
              rows, [spacing](std::int32_t row) { return row % spacing == 0; }, changes, true) {}

    Desk(std::int32_t rows, const std::function<bool(std::int32_t)>& defines_at, const std::vector<RowChange>& changes,
         bool readers_alone = false) {
        for (std::int32_t row = 0; row < rows; ++row) {
            const bool defines = defines_at(row);
            if (!defines && !readers_alone) continue;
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

/// Reads the handle that a place of the sheet shows, none where it shows none.
ReadShown reading(const std::map<CellId, std::size_t>& shown) {
    return [&shown](const CellId& place) -> PlatformResult<std::optional<std::size_t>> {
        const auto at = shown.find(place);
        return at == shown.end() ? std::nullopt : std::optional(at->second);
    };
}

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

// On a desk whose lines define on some rows and not on others, a definition's place shows, once rows moved it, no
// definition as often as not, which tells nothing of the rows: the reads go on at the definitions beside it, so that
// rows inserted in a few areas of a large desk are still told in a few reads.
TEST(RowShifts, TellRowsInsertedInAFewAreasInAFewReadsWhereMostPlacesShowNoDefinition) {
    for (const double defining : {0.4, 0.7}) {
        std::mt19937 random(17);
        std::vector<bool> defines(10'700);
        for (auto&& row : defines)
            row = std::uniform_real_distribution<double>(0, 1)(random) < defining;
        Desk desk(10'700, [&](std::int32_t row) { return defines[static_cast<std::size_t>(row)]; },
                  {{8'560, 3}, {5'350, 1}, {2'140, 2}});
        const std::optional<RowShifts> shifts = must(desk.find());
        ASSERT_TRUE(shifts) << defining << ", " << desk.reads << " reads";
        EXPECT_TRUE(same_moves(shifts->moves, desk.moves)) << defining;
        EXPECT_TRUE(shifts->gone.empty()) << defining;
        EXPECT_LE(desk.reads, 160U) << defining;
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

// A line that shows no handle and carries no label, between lines whose definitions moved apart, went where a formula
// of its shape stands, where only one of the two ways shows one. Lines of one shape side by side, as a block filled
// down, show one either way, and are left open.
TEST(RowShifts, TellWhereALineWithoutAHandleWentByTheFormulaThere) {
    constexpr std::int32_t rows = 100;
    const std::vector<std::tuple<std::string, std::vector<std::int32_t>, RowChange, bool>> cases{
        {"rows inserted below it", {50}, {51, 2}, true},
        {"rows inserted above it", {50}, {50, 2}, true},
        {"a row inserted between two", {50, 51}, {51, 1}, true},
        {"a row inserted among three", {50, 51, 52}, {52, 1}, false},
    };
    for (const auto& [what, plain, change, told] : cases) {
        // Each other line defines in column A and reads beside it; a plain line holds one formula in column A, all of
        // one shape, and shows no handle.
        std::vector<CellDigest> cells;
        std::map<CellId, std::size_t> shown;
        std::set<CellId> plain_shown;
        std::map<CellId, CellId> truth;
        for (std::int32_t row = 0; row < rows; ++row) {
            const std::int32_t now = *row_after(row, {change});
            const bool is_plain = std::ranges::find(plain, row) != plain.end();
            const std::size_t handle = std::hash<std::string>()(std::to_string(row));
            cells.push_back({{sheet, row, definitions_column}, 1, is_plain ? std::nullopt : std::optional(handle)});
            truth.emplace(CellId{sheet, row, definitions_column}, CellId{sheet, now, definitions_column});
            if (is_plain) {
                plain_shown.insert({sheet, now, definitions_column});
                continue;
            }
            shown.emplace(CellId{sheet, now, definitions_column}, handle);
            cells.push_back({{sheet, row, readers_column}, 1, std::nullopt});
            truth.emplace(CellId{sheet, row, readers_column}, CellId{sheet, now, readers_column});
        }
        std::size_t formulas_read = 0;
        const std::optional<RowShifts> shifts = must(find_row_shifts(
            cells, reading(shown), 256, {}, [&](const CellDigest& cell, const CellId& place) -> PlatformResult<bool> {
                ++formulas_read;
                EXPECT_FALSE(cell.handle) << what;
                return plain_shown.contains(place);
            }));
        ASSERT_EQ(shifts.has_value(), told) << what;
        EXPECT_GT(formulas_read, 0U) << what;
        if (!shifts) continue;
        std::vector<CellMove> expected;
        for (const auto& [from, to] : truth)
            if (from != to) expected.push_back({from, to});
        EXPECT_TRUE(same_moves(shifts->moves, expected)) << what;
        EXPECT_TRUE(shifts->gone.empty()) << what;
    }
}

// Whatever the desk, the handles are believed only as far as they tell. Desks of a few dozen rows hold definitions in
// one to three columns, defined in part, failing now and then or holding a copy of another's definition, with readers
// beside and among them. Now and then a definition's place was written over unheard, or definitions were found
// showing another's handle or none, as where a macro swapped their texts, and taken to stand until their next calls.
// Rows are lost in up to three places, or gained, or both; inserted rows and places that deleted rows left now and
// then show definitions written unheard, which no tracked cell is, or plain references that show a definition's
// handle in another column of definitions, or in some histories in its own.
//
// A shift that is found never puts two cells at one place or tells the cells of one row apart, and puts each
// definition that a place read shows at that place. Where rows only came or only went, and no reference shows a handle
// in its definition's own column, it takes each cell where the rows took it, and those of deleted rows are gone, as the
// row arithmetic tells; a definition written over may be told gone too. Rows that came and went both can cancel out
// between two places read, and a reference read where its definition is not can be taken for it: the passes after
// confirm those.
TEST(RowShifts, NeverTellAnotherPlaceThanTheRowsTookACellTo) {
    std::mt19937 random(20261231);
    const auto chance = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(random) < p; };
    const auto below = [&](std::size_t n) {
        return static_cast<std::int32_t>(std::uniform_int_distribution<std::size_t>(0, n - 1)(random));
    };
    int found = 0;
    int found_ambiguous = 0;
    for (int history = 0; history < 10'000; ++history) {
        const std::int32_t rows = 2 + below(40);
        const double defined = chance(0.5) ? 1.0 : 0.6;
        std::vector<std::int32_t> defining{definitions_column};
        if (chance(0.5)) defining.push_back(readers_column + 1);
        if (chance(0.3)) defining.push_back(definitions_column + 1);
        const bool mixed = chance(0.3);
        const bool referring_within = chance(0.2);
        // Rows that came and went both, or a handle shown twice in its column, leave a few reads open to more than
        // one reading.
        const bool ambiguous = mixed || referring_within;
        const bool inserted = chance(0.5);
        std::vector<RowChange> changes(1 + below(3));
        for (RowChange& change : changes)
            change = {below(rows + 1), (mixed ? chance(0.5) : inserted) ? 1 + below(3) : -1 - below(3)};
        std::vector<CellDigest> cells;
        std::map<CellId, std::size_t> shown;
        std::map<CellId, std::uint64_t> labels_shown;
        std::map<CellId, std::optional<std::int32_t>> truth;
        std::set<CellId> written_over;
        // The cells that show a handle, and how many of them show each.
        std::vector<std::size_t> definitions;
        std::map<std::size_t, std::size_t> definitions_showing;
        std::size_t handles = 0;
        std::uint64_t labels = 0;
        for (std::int32_t row = 0; row < rows; ++row) {
            for (std::int32_t column = 0; column <= readers_column + 2; ++column) {
                const bool defines = std::ranges::find(defining, column) != defining.end() && chance(defined);
                if (!defines && !chance(0.4)) continue;
                const CellId cell{sheet, row, column};
                std::optional<std::size_t> handle;
                // A failing definition shows no handle, and a copy shows its original's.
                if (defines && !chance(0.1)) handle = chance(0.03) && handles > 0 ? handles : ++handles;
                cells.push_back({cell, 1, handle, defines && !handle});
                // A failing definition mostly carries a label, which Excel moves with it.
                if (defines && !handle && chance(0.8)) cells.back().label = ++labels;
                const std::optional<std::int32_t> now = row_after(row, changes);
                truth.emplace(cell, now);
                if (now && cells.back().label) labels_shown.emplace(CellId{sheet, *now, column}, cells.back().label);
                if (!handle) continue;
                definitions.push_back(cells.size() - 1);
                ++definitions_showing[*handle];
                if (!now) continue;
                if (chance(0.04)) {
                    written_over.insert(cell);
                    if (chance(0.5)) shown.emplace(CellId{sheet, *now, column}, 2'000'000 + handles);
                } else {
                    shown.emplace(CellId{sheet, *now, column}, *handle);
                }
            }
        }
        // A definition whose place was found to show another's handle, or none, is taken to stand until its next
        // call while the place shows that: two such show each other's handles, as where a macro swapped their texts.
        const auto now_at = [&](const CellDigest& cell) {
            return CellId{sheet, *truth.at(cell.cell), cell.cell.column};
        };
        const auto may_stand_until_called = [&](const CellDigest& cell) {
            return !cell.shown_until_called && definitions_showing[*cell.handle] == 1 && truth.at(cell.cell) &&
                   !written_over.contains(cell.cell);
        };
        for (std::size_t at = 0; at < definitions.size(); ++at) {
            CellDigest& cell = cells[definitions[at]];
            if (!may_stand_until_called(cell) || !chance(0.05)) continue;
            const auto other = std::find_if(definitions.begin() + at + 1, definitions.end(), [&](std::size_t index) {
                return cells[index].cell.column == cell.cell.column && may_stand_until_called(cells[index]);
            });
            if (other == definitions.end() || chance(0.3)) {
                cell.shown_until_called = 0;
                shown.erase(now_at(cell));
                continue;
            }
            CellDigest& swapped = cells[*other];
            cell.shown_until_called = swapped.handle;
            swapped.shown_until_called = cell.handle;
            shown[now_at(cell)] = *swapped.handle;
            shown[now_at(swapped)] = *cell.handle;
        }
        // Inserted rows, and places that deleted rows left, now and then show definitions written unheard, which no
        // tracked cell is, or references to definitions of another column.
        for (std::int32_t row = 0; row < rows + 9; ++row) {
            for (const std::int32_t column : defining) {
                const CellId place{sheet, row, column};
                if (shown.contains(place)) continue;
                if (chance(0.1)) {
                    shown.emplace(place, 1'000'000 + static_cast<std::size_t>(row * 8 + column));
                } else if (chance(0.1) && !definitions.empty()) {
                    const CellDigest& referred = cells[definitions[below(definitions.size())]];
                    if (referred.cell.column != column || referring_within) shown.emplace(place, *referred.handle);
                }
            }
        }
        std::set<CellId> read;
        const std::optional<RowShifts> shifts = must(find_row_shifts(
            cells,
            [&](const CellId& place) -> PlatformResult<std::optional<std::size_t>> {
                read.insert(place);
                const auto at = shown.find(place);
                return at == shown.end() ? std::nullopt : std::optional(at->second);
            },
            256,
            [&](const CellId& place, std::uint64_t label) -> PlatformResult<bool> {
                const auto at = labels_shown.find(place);
                return at != labels_shown.end() && at->second == label;
            }));
        if (!shifts) continue;
        ++found;
        found_ambiguous += ambiguous;
        std::map<CellId, std::optional<std::int32_t>> told;
        for (const CellDigest& cell : cells)
            told.emplace(cell.cell, cell.cell.row);
        for (const CellMove& move : shifts->moves)
            told[move.from] = move.to.row;
        for (const CellId& cell : shifts->gone)
            told[cell] = std::nullopt;
        const auto where = [&](const CellId& cell) {
            return testing::Message() << "history " << history << ": the cell of row " << cell.row << ", column "
                                      << cell.column;
        };
        std::set<CellId> places;
        for (const auto& [cell, now] : told) {
            if (!now) continue;
            ASSERT_TRUE(places.insert({sheet, *now, cell.column}).second) << where(cell) << " and another";
        }
        // A place read that shows a definition's own handle holds that definition.
        for (const std::size_t index : definitions) {
            const CellDigest& cell = cells[index];
            if (definitions_showing[*cell.handle] == 1 && !cell.shown_until_called &&
                !written_over.contains(cell.cell) && truth.at(cell.cell) && read.contains(now_at(cell))) {
                ASSERT_EQ(told[cell.cell], truth.at(cell.cell)) << where(cell.cell) << ", read where it is";
            }
        }
        std::map<std::int32_t, std::optional<std::int32_t>> moved_by;
        for (const auto& [cell, now] : told) {
            const std::optional<std::int32_t> by = now ? std::optional(*now - cell.row) : std::nullopt;
            const auto [row, is_new] = moved_by.try_emplace(cell.row, by);
            ASSERT_TRUE(is_new || row->second == by) << where(cell) << ", told apart from its row";
        }
        if (ambiguous) continue;
        for (const auto& [cell, now] : truth) {
            if (written_over.contains(cell) && !told[cell]) continue;
            ASSERT_EQ(told[cell], now) << where(cell);
        }
    }
    // Many histories are told, of both kinds: the test checks the shifts, not only the refusals.
    EXPECT_GT(found - found_ambiguous, 800);
    EXPECT_GT(found_ambiguous, 300);
}

// A line that fails shows no handle, and the label that Excel keeps with each failing cell tells where it went where
// the definitions around it moved apart: the last line of a blotter that fails, below a row deleted, and a failing
// line deleted between two that moved apart, all of whose rows between them were.
TEST(RowShifts, TellWhereFailingLinesWentByTheirLabels) {
    constexpr std::int32_t rows = 600;
    for (const std::int32_t deleted : {300, 302}) {
        SCOPED_TRACE(deleted % 4 == 0 ? "a failing line deleted" : "a line deleted between two that do not fail");
        std::vector<CellDigest> cells;
        std::map<CellId, std::size_t> shown;
        std::map<CellId, std::uint64_t> labels_shown;
        std::vector<CellMove> moves;
        std::vector<CellId> gone;
        for (std::int32_t row = 1; row <= rows; ++row) {
            // Every fourth line fails, the last among them.
            const bool fails = row % 4 == 0;
            CellDigest digest{{sheet, row, definitions_column}, 1};
            if (fails) {
                digest.label = static_cast<std::uint64_t>(row);
            } else {
                digest.handle = static_cast<std::size_t>(row);
            }
            cells.push_back(digest);
            if (row == deleted) {
                gone.push_back(digest.cell);
                continue;
            }
            const CellId now{sheet, row > deleted ? row - 1 : row, definitions_column};
            if (now != digest.cell) moves.push_back({digest.cell, now});
            if (digest.handle) shown.emplace(now, *digest.handle);
            if (digest.label) labels_shown.emplace(now, digest.label);
        }
        std::size_t labels_read = 0;
        const std::optional<RowShifts> shifts = must(find_row_shifts(
            cells, reading(shown), 256, [&](const CellId& place, std::uint64_t label) -> PlatformResult<bool> {
                ++labels_read;
                const auto at = labels_shown.find(place);
                return at != labels_shown.end() && at->second == label;
            }));
        ASSERT_TRUE(shifts);
        EXPECT_TRUE(same_moves(shifts->moves, moves));
        EXPECT_EQ(shifts->gone, gone);
        // Only the failing lines beside rows that moved apart are read by their labels.
        EXPECT_LE(labels_read, 4U);
    }
}

// Two lines swapped by moves, with a row inserted above them, look like rows deleted between the definitions of the
// lines around the failing lines between them: the first definition went down by 4 rows and the next by 1, and 3 rows
// lay between them. A failing line that was not deleted shows its formula where one of those ways took it, with no
// other cell there, and so leaves the sheet to be followed whole, where rows that truly went show nothing of theirs.
TEST(RowShifts, LeaveOpenRowsTakenForDeletedWhoseFailingCellsStandWhereTheRowsWouldHaveTakenThem) {
    constexpr std::int32_t failing_column = 1;
    // Definitions at rows 9, 13 and 14, and failing cells of one shape at rows 10 and 12, which show no handle.
    std::vector<CellDigest> cells{
        {{sheet, 9, definitions_column}, 1, 90},   {{sheet, 10, failing_column}, 1},
        {{sheet, 12, failing_column}, 1},          {{sheet, 13, definitions_column}, 1, 130},
        {{sheet, 14, definitions_column}, 1, 140},
    };
    std::ranges::sort(cells, {}, &CellDigest::cell);
    const std::map<CellId, std::size_t> shown{{{sheet, 13, definitions_column}, 90},
                                              {{sheet, 14, definitions_column}, 130},
                                              {{sheet, 15, definitions_column}, 140}};
    const std::vector<std::tuple<std::string, std::set<CellId>, bool>> cases{
        // The cell from row 10 is at row 11, as the 1 row inserted took it, and the one from 12 at 10.
        {"the lines swapped", {{sheet, 10, failing_column}, {sheet, 11, failing_column}}, false},
        // The failing lines went with rows 10 to 12, and a macro wrote one of their formulas where nothing moved.
        {"the rows deleted", {{sheet, 3, failing_column}}, true},
    };
    for (const auto& [what, failing_shown, told] : cases) {
        const std::optional<RowShifts> shifts = must(find_row_shifts(
            cells, reading(shown), 256, {}, [&](const CellDigest& cell, const CellId& place) -> PlatformResult<bool> {
                EXPECT_FALSE(cell.handle) << what;
                return failing_shown.contains(place);
            }));
        ASSERT_EQ(shifts.has_value(), told) << what;
        if (!shifts) continue;
        EXPECT_EQ(shifts->gone, (std::vector<CellId>{{sheet, 10, failing_column}, {sheet, 12, failing_column}}))
            << what;
    }
}

// The moves that rows make can be made a share at a time, as long as each goes to a place that no cell still holds, and
// in the lines' order, those that go up from the top and those that go down from the bottom, so that a share is a run
// of whole lines.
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
        for (std::size_t index = 0; index < ordered->size(); ++index) {
            const CellMove& move = (*ordered)[index];
            EXPECT_FALSE(held.contains(move.to)) << what << ": row " << move.from.row;
            if (index > 0) {
                const CellMove& before = (*ordered)[index - 1];
                const bool up = move.to < move.from;
                if (up == (before.to < before.from))
                    EXPECT_TRUE(up ? before.from < move.from : move.from < before.from)
                        << what << ": row " << move.from.row;
                else
                    EXPECT_FALSE(up) << what << ": a cell that goes up after one that goes down";
            }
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
