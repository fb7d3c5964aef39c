/*
 * Checks how tracked cells are read from Excel in few calls. Cells in order are first grouped into
 * rectangles, or a used range is cut into runs of columns; the formulas of a rectangle are then
 * read through whichever property Excel knows, and the value that comes back is taken apart into a
 * text for each cell. Tables of cases drive most of the tests, with places counted from 0 and the
 * ends of areas exclusive. A fake range object records which properties it was asked for, since
 * the number of questions matters as much as the answers.
 */
#include "addin/lifecycle/place_blocks.hpp"

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "dravik/core/fault.hpp"
#include "tests/support/results.hpp"

namespace dravik::addin {
namespace {

using automation::Status;
using automation::Value;

constexpr SheetId sheet = 3;

/// The tracked cells at these places (row, column), in order.
std::vector<CellDigest> cells_at(std::vector<std::pair<std::int32_t, std::int32_t>> places) {
    // Pairs compare by row first and then by column, so the cells come out row by row, whatever
    // order a case lists its places in.
    std::ranges::sort(places);
    std::vector<CellDigest> cells;
    for (const auto& [row, column] : places)
        cells.push_back({CellId{sheet, row, column}});
    return cells;
}

/// Every `step`th row of the column, from the first row to before the end.
std::vector<std::pair<std::int32_t, std::int32_t>> column_of(std::int32_t column, std::int32_t first_row,
                                                             std::int32_t end_row, std::int32_t step = 1) {
    // The end row itself is left out: from 0 to 30 in steps of 2, the last place is in row 28, and
    // a block around them ends at 29.
    std::vector<std::pair<std::int32_t, std::int32_t>> places;
    for (std::int32_t row = first_row; row < end_row; row += step)
        places.emplace_back(row, column);
    return places;
}

std::vector<std::pair<std::int32_t, std::int32_t>> joined(
    std::vector<std::pair<std::int32_t, std::int32_t>> one,
    const std::vector<std::pair<std::int32_t, std::int32_t>>& other) {
    one.insert(one.end(), other.begin(), other.end());
    return one;
}

// A place may call ours wherever "VJ." stands in its text, in any case, once or after another V.
TEST(PlaceBlocks, TellsATextThatMayCallOursInAnyCase) {
    // In "=vvj.x" the second V starts the match, and in the SUM the V of V1 leads nowhere, so the
    // search has to go on after a false start.
    for (const std::string_view text : {"=VJ.NOTE(1)", "=vj.note(1)", "=SUM(V1, Vj.NOTE(2))", "=vvj.x", "VJ."})
        EXPECT_TRUE(may_call_ours(text)) << text;
    // The full stop has to follow the J directly. "=VJ" and "v" end in the middle of a match,
    // where the search must not read past the text.
    for (const std::string_view text : {"", "=SUM(V1)", "=VJ", "=V.J.NOTE(1)", "=\"vj\"", "v"})
        EXPECT_FALSE(may_call_ours(text)) << text;
}

TEST(PlaceBlocks, GroupsCellsIntoFewCompactBlocksThatHoldEachOnce) {
    // An area gives its first row, first column, end row and end column, so the cell (4, 2) alone
    // is {4, 2, 5, 3}. One empty row between cells is bridged, while two split the block. Columns
    // 0 and 3 of 50 rows share a block, for 100 of its 200 cells are wanted.
    const struct {
        const char* name;
        std::vector<std::pair<std::int32_t, std::int32_t>> places;
        std::vector<CellArea> blocks;
    } cases[] = {
        {"one cell", {{4, 2}}, {{4, 2, 5, 3}}},
        {"a column", column_of(1, 0, 100), {{0, 1, 100, 2}}},
        {"every other row", column_of(1, 0, 30, 2), {{0, 1, 29, 2}}},
        {"two empty rows between", joined(column_of(1, 0, 5), column_of(1, 7, 10)), {{0, 1, 5, 2}, {7, 1, 10, 2}}},
        {"two columns close together", joined(column_of(0, 0, 50), column_of(3, 0, 50)), {{0, 0, 50, 4}}},
        // 40 cells in a block of 4,020 are read down each column.
        {"two columns far apart",
         joined(column_of(0, 0, 20), column_of(200, 0, 20)),
         {{0, 0, 20, 1}, {0, 200, 20, 201}}},
        {"far apart, and one column broken",
         joined(column_of(0, 0, 20), joined(column_of(200, 0, 5), column_of(200, 9, 20))),
         {{0, 0, 20, 1}, {0, 200, 5, 201}, {9, 200, 20, 201}}},
    };
    for (const auto& [name, places, expected] : cases) {
        const std::vector<CellDigest> cells = cells_at(places);
        const std::vector<Block> blocks = blocks_of(cells);
        std::vector<CellArea> areas;
        // A multiset keeps duplicates, so a cell held by two blocks shows up in the comparison at
        // the end just as one held by none.
        std::multiset<CellId> held;
        for (const Block& block : blocks) {
            areas.push_back(block.area);
            for (const CellDigest& cell : block.cells) {
                held.insert(cell.cell);
                EXPECT_TRUE(cell.cell.row >= block.area.first_row && cell.cell.row < block.area.end_row &&
                            cell.cell.column >= block.area.first_column && cell.cell.column < block.area.end_column)
                    << name;
            }
        }
        // The order in which the blocks come is not part of what is checked. Sorting by column and
        // then row puts them in the order of the expected lists.
        std::ranges::sort(areas, {}, [](const CellArea& area) { return std::pair(area.first_column, area.first_row); });
        EXPECT_EQ(areas, expected) << name;
        std::multiset<CellId> given;
        for (const CellDigest& cell : cells)
            given.insert(cell.cell);
        EXPECT_EQ(held, given) << name;
    }
}

Value grid(std::int32_t rows, std::int32_t columns, std::vector<Value> cells) {
    return std::make_shared<const automation::Grid>(automation::Grid{rows, columns, std::move(cells)});
}

// The values of a used range are read a run of columns at a time, over the rows of the places asked for in any of the
// run's columns, and every place asked for lies in a block read.
TEST(PlaceBlocks, ReadsTheValuesOfAUsedRangeForARunOfColumnsAtATime) {
    // The entries of a case count from the area's first column: the third, index 2, is column 2 +
    // 2 = 4, so rows 10 to 20 asked there give {10, 4, 20, 5}.
    const CellArea area{0, 2, 100, 14};
    const auto at = [](std::int32_t first, std::int32_t end) { return std::optional(RowSpan{first, end}); };
    const std::optional<RowSpan> none;
    // Two neighbours asking for rows 10 to 20 and 5 to 12 are read together from 5 to 20. In the
    // last case nine single columns, each apart from the next, become one block over columns 2 to
    // 18 and rows 0 to 15, even though each wanted just one row.
    const struct {
        const char* name;
        std::vector<std::optional<RowSpan>> columns;
        std::vector<CellArea> blocks;
    } cases[] = {
        {"none asked", {none, none, none}, {}},
        {"one column", {none, none, at(10, 20)}, {{10, 4, 20, 5}}},
        {"a run of columns takes all their rows", {at(10, 20), at(5, 12), none}, {{5, 2, 20, 4}}},
        {"columns apart are read apart", {at(0, 100), none, none, at(0, 100)}, {{0, 2, 100, 3}, {0, 5, 100, 6}}},
        {"more runs than a few are one block",
         {at(1, 2), none, at(3, 4), none, at(5, 6), none, at(7, 8), none, at(9, 10), none, at(11, 12), none, at(13, 14),
          none, at(15, 16), none, at(0, 1)},
         {{0, 2, 16, 19}}},
    };
    for (const auto& [name, columns, blocks] : cases) {
        const std::vector<CellArea> read = blocks_of_values(area, columns);
        EXPECT_EQ(read, blocks) << name;
        for (std::size_t index = 0; index < columns.size(); ++index) {
            if (!columns[index]) continue;
            const std::int32_t column = area.first_column + static_cast<std::int32_t>(index);
            // The end is exclusive, so the last row asked for is end - 1. Both ends of the span
            // have to lie in a block that was read.
            for (const std::int32_t row : {columns[index]->first, columns[index]->end - 1})
                EXPECT_TRUE(std::ranges::any_of(read, [&](const CellArea& block) {
                    return row >= block.first_row && row < block.end_row && column >= block.first_column &&
                           column < block.end_column;
                })) << name;
        }
    }
}

TEST(PlaceBlocks, ReadsTheTextsOfABlockFromAGridOrOfOneCellFromASingleValue) {
    const CellArea one_cell{4, 2, 5, 3};
    // This block is one column wide, so the place to the right of its first cell, (4, 3), would
    // come to index 0 * 1 + 1 = 1, which is the entry of (5, 2). A check of the index alone would
    // give out the wrong cell's text.
    const CellArea two_rows{4, 2, 6, 3};
    const CellId first{sheet, 4, 2};
    const CellId second{sheet, 5, 2};
    // Excel answers with a grid for several cells but with a bare value for one, so both have to
    // be understood. An empty map of texts stands for a value that does not fit the area and has
    // to be refused.
    const struct {
        const char* name;
        Value value;
        CellArea area;
        std::map<CellId, std::optional<std::string>> texts;
    } cases[] = {
        {"a grid",
         grid(2, 1, {std::string("=VJ.INPUT(1)"), 2.0}),
         two_rows,
         {{first, "=VJ.INPUT(1)"}, {second, std::nullopt}}},
        {"a text for one cell", std::string("=VJ.INPUT(1)"), one_cell, {{first, "=VJ.INPUT(1)"}}},
        {"a number for one cell", 1.0, one_cell, {{first, std::nullopt}}},
        {"a grid of another size", grid(1, 2, {std::string("a"), std::string("b")}), two_rows, {}},
        {"a text for two cells", std::string("=VJ.INPUT(1)"), two_rows, {}},
    };
    for (const auto& [name, value, area, expected] : cases) {
        const PlatformResult<BlockTexts> texts = BlockTexts::of(value, area);
        if (expected.empty()) {
            ASSERT_FALSE(texts) << name;
            EXPECT_EQ(texts.error().status, Status::TypeMismatch) << name;
            continue;
        }
        ASSERT_TRUE(texts) << name;
        for (const auto& [cell, text] : expected) {
            // A null pointer means that the cell's value is no text, as with the number 2.0 in the
            // grid. That is an answer and not a failure.
            const std::string* shown = texts->at(cell);
            EXPECT_EQ(shown ? std::optional(*shown) : std::nullopt, text) << name;
        }
        // A cell outside the block is a fault, even where its row and column would index another cell of the grid.
        for (const CellId outside : {CellId{sheet, area.first_row, area.end_column}, CellId{sheet, area.end_row, 2},
                                     CellId{sheet, area.first_row - 1, 2}, CellId{sheet, area.first_row, 1}})
            EXPECT_THROW(texts->at(outside), Fault) << name;
    }
}

/// A range that answers each property as it is told, and else that it does not know it; and the properties asked.
class Range final : public automation::Object {
public:
    explicit Range(std::map<std::string, automation::Outcome<Value>, std::less<>> answers)
        : answers_(std::move(answers)) {}

    automation::Outcome<Value> invoke(std::string_view member, automation::CallKind, std::span<const Value>) override {
        // Noted before the answer is looked up, so that properties which the range does not know
        // are recorded too.
        asked.emplace_back(member);
        const auto answer = answers_.find(member);
        return answer == answers_.end() ? Failure<Status>(Status::UnknownName) : answer->second;
    }
    automation::Outcome<automation::Identity> identity() override { return 1; }
    automation::Outcome<std::unique_ptr<automation::Connection>> advise(automation::EventHandler) override {
        return Failure<Status>(Status::UnknownName);
    }

    std::vector<std::string> asked;

private:
    // The transparent comparison lets invoke look up a string_view without making a string of it.
    std::map<std::string, automation::Outcome<Value>, std::less<>> answers_;
};

using Asked = std::vector<std::string>;

// The formula bar's property with dynamic arrays, else the one without: an Excel that said that it does not know the
// first is not asked for it again, and one whose first fails otherwise fails the read.
TEST(PlaceBlocks, ReadsFormulasByTheFormulaBarsPropertyThatExcelKnows) {
    const std::string a1 = "=VJ.INPUT(A1)";
    const std::string r1c1 = "=VJ.INPUT(R1C1)";
    // The last two fields are the properties asked for in a first and in a second read. They
    // differ where the first read learned that Excel does not know a property. In the case "a
    // failure" they are alike: a failure teaches nothing about the property, and FormulaLocal is
    // not tried in its place although it would answer.
    const struct {
        const char* name;
        bool r1c1;
        std::map<std::string, automation::Outcome<Value>, std::less<>> answers;
        std::optional<std::string> read;
        Asked first_asked;
        Asked then_asked;
    } cases[] = {
        {"dynamic arrays",
         false,
         {{"Formula2Local", a1}, {"FormulaLocal", a1}},
         a1,
         {"Formula2Local"},
         {"Formula2Local"}},
        {"no dynamic arrays", false, {{"FormulaLocal", a1}}, a1, {"Formula2Local", "FormulaLocal"}, {"FormulaLocal"}},
        {"R1C1, dynamic arrays",
         true,
         {{"Formula2R1C1Local", r1c1}, {"Formula2Local", a1}},
         r1c1,
         {"Formula2R1C1Local"},
         {"Formula2R1C1Local"}},
        {"R1C1, no dynamic arrays",
         true,
         {{"FormulaR1C1Local", r1c1}},
         r1c1,
         {"Formula2R1C1Local", "FormulaR1C1Local"},
         {"FormulaR1C1Local"}},
        {"a failure",
         false,
         {{"Formula2Local", Failure<Status>(Status::Failed)}, {"FormulaLocal", a1}},
         std::nullopt,
         {"Formula2Local"},
         {"Formula2Local"}},
        {"neither known", false, {}, std::nullopt, {"Formula2Local", "FormulaLocal"}, {}},
    };
    for (const auto& [name, in_r1c1, answers, expected, first_asked, then_asked] : cases) {
        // The test keeps its own pointer to the range, to look at the questions after the object
        // has been handed over.
        const auto range = std::make_shared<Range>(answers);
        const AutomationObject object = must(AutomationObject::from(std::shared_ptr<automation::Object>(range)));
        // Fresh for each case but shared by its two reads, so the second one starts from what the
        // first has learned.
        KnownFormulaProperties known;
        for (const Asked& asked : {first_asked, then_asked}) {
            range->asked.clear();
            const PlatformResult<Value> read = read_formulas(object, in_r1c1, known);
            const std::string* text = read ? std::get_if<std::string>(&*read) : nullptr;
            EXPECT_EQ(text ? std::optional(*text) : std::nullopt, expected) << name;
            // With neither property known, the second read asks nothing at all and still has to
            // fail with UnknownName. The other failing case has to pass on Excel's own status.
            if (!read) {
                EXPECT_EQ(read.error().status, answers.empty() ? Status::UnknownName : Status::Failed) << name;
            }
            EXPECT_EQ(range->asked, asked) << name;
        }
    }
}

}  // namespace
}  // namespace dravik::addin
