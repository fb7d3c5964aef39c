/*
 * Checks how an EngineValue fares on its way to Excel's XLOPER12 form and back. Values go out
 * through XlValue, are read again by EngineValue::from_worksheet and are then freed. Other tests
 * give the reader hand-built XLOPER12s, compare JSON text, and search or replace inside arrays. An
 * array may store fewer values than its dimensions call for; the cells after the last stored one
 * count as empty.
 */
#include "addin/xl/engine_value.hpp"

#include <cmath>
#include <map>

#include <gtest/gtest.h>

#include "addin/xl/readers.hpp"
#include "addin/xl/xl_value.hpp"
#include "tests/addin/xl/values.hpp"
#include "tests/support/results.hpp"

namespace dravik::addin {
namespace {

/// The value as it reads after being handed to Excel, which then frees it.
EngineValue through_excel(const EngineValue& value) {
    // release() hands over ownership, so the block must be read first and then freed here with
    // free_xloper.
    XLOPER12* released = XlValue(value).release();
    EXPECT_TRUE(released->xltype & xlbitDLLFree);
    const EngineValue read = must(EngineValue::from_worksheet(released));
    free_xloper(released);
    return read;
}

TEST(EngineValue, SurvivesTheWayToExcelAndBack) {
    // The second row ends in text outside ASCII; its last character takes two UTF-16 units.
    const EngineValue table = range_of({{"Tenor", 1.5, true}, {empty_cell, not_available, "\u20AC \U0001F4C8"}});
    for (const EngineValue& value : {table, row_of({1.0}), EngineValue(""), EngineValue(false), not_available})
        EXPECT_EQ(through_excel(value), value);
    // A missing value and an array without rows have no form of their own on the way back: both
    // read as an empty cell.
    EXPECT_EQ(through_excel(omitted), empty_cell);
    EXPECT_EQ(through_excel(EngineValue::Array{0, 3}), empty_cell);
    EXPECT_EQ(must(EngineValue::from_worksheet(XlValue::integer(3).get())), 3.0);
    // The shape is part of equality, so a row and a column of the same values differ.
    EXPECT_NE(row_of({1.0, 2.0}), column_of({1.0, 2.0}));
}

// Excel shows an empty value that a function answers as 0, so a cell is given the empty text where nothing stands.
TEST(EngineValue, ReachesACellAsTheEmptyTextWhereItIsEmpty) {
    const auto shown = [](const EngineValue& value) {
        XLOPER12* released = XlValue::for_cell(value).release();
        const EngineValue read = must(EngineValue::from_worksheet(released));
        free_xloper(released);
        return read;
    };
    // Empty and missing cells inside an array become the empty text, while zero, false and errors
    // stay as they are.
    EXPECT_EQ(shown(range_of({{empty_cell, 0.0, omitted}, {"", false, not_available}})),
              range_of({{"", 0.0, ""}, {"", false, not_available}}));
    for (const EngineValue& empty : {empty_cell, omitted, EngineValue(EngineValue::Array{0, 3})})
        EXPECT_EQ(shown(empty), EngineValue(""));
    EXPECT_EQ(shown(row_of({1.0})), row_of({1.0}));
    // The trailing empty cells must be written out as texts too; left unstored they would read
    // back as empty cells.
    EXPECT_EQ(shown(row_of({1.0, empty_cell, empty_cell})), row_of({1.0, "", ""}));
}

// Excel hands a function a whole column as a million cells.
TEST(EngineValue, HoldsNoEmptyCellsAfterItsLastFilledOne) {
    // The number of rows in an Excel worksheet, 2^20.
    constexpr std::size_t column = 1'048'576;
    const EngineValue whole = through_excel(EngineValue::Array{column, 1, {"a", empty_cell, 2.0}});
    EXPECT_EQ(whole.cells().size(), column);
    // The gap in the second row is stored because 2.0 comes after it; nothing after 2.0 is.
    EXPECT_EQ(whole.cells().stored().size(), 3);
    EXPECT_EQ(whole.cells()[column - 1], empty_cell);
    EXPECT_EQ(std::ranges::count(whole.cells(), empty_cell), column - 2);
    // Stored trailing blanks make no difference to equality, but the dimensions do: three rows
    // never equal a whole column.
    EXPECT_EQ(whole, EngineValue(EngineValue::Array{column, 1, {"a", empty_cell, 2.0, empty_cell, empty_cell}}));
    EXPECT_NE(whole, column_of({"a", empty_cell, 2.0}));

    // Its JSON form ends at the last filled cell; a range filled to its end is written in full, as before.
    EXPECT_EQ(json::to_text(column_of({"a", empty_cell, empty_cell})),
              R"({"Array":{"rows":3,"columns":1,"values":[{"Text":"a"}]}})");
    EXPECT_EQ(json::to_text(column_of({"a", empty_cell, true})),
              R"({"Array":{"rows":3,"columns":1,"values":[{"Text":"a"},"Blank",{"Boolean":true}]}})");
    EXPECT_EQ(json::to_text(EngineValue(EngineValue::Array{2, 2})), R"({"Array":{"rows":2,"columns":2,"values":[]}})");

    const std::map<std::string, EngineValue> replacements{{"a", empty_cell}};
    // Replacing "a" by an empty cell leaves a gap, so 2.0 keeps its place in the third row.
    EXPECT_EQ(whole.substitute(replacements),
              EngineValue(EngineValue::Array{column, 1, {empty_cell, empty_cell, 2.0}}));
}

TEST(EngineValue, TextTooLongForACellBecomesAnErrorInThatCellAlone) {
    const std::string longest(32'767, 'x');
    EXPECT_EQ(through_excel(longest), longest);
    // The limit counts UTF-16 units, not characters: 32,766 letters and one surrogate pair make
    // 32,768 units, one too many.
    EXPECT_EQ(through_excel(longest.substr(1) + "\U0001F4C8"), value_error);
    EXPECT_EQ(through_excel(row_of({longest + "x", "short"})), row_of({value_error, "short"}));
}

TEST(EngineValue, RefusesWhatIsNotADetachedValue) {
    XLOPER12 reference{.xltype = xltypeSRef};
    const auto array = [](XLOPER12* cells, std::int32_t rows, std::int32_t columns) {
        return XLOPER12{{.array = {cells, rows, columns}}, xltypeMulti};
    };
    // The flag xlbitXLFree must be masked off before the type is compared, or the null text would
    // not be recognised as text. Two negative dimensions have a positive product, so each needs
    // its own check. 4096 × 4097 is 4,096 cells above 2^24, and 65,536 × 65,536 is 2^32, which
    // wraps to 0 in 32 bits. Only one cell stands behind these arrays, so their size must be
    // refused before the cells are read.
    const std::pair<XLOPER12, std::string> cases[] = {
        {reference, "engine arguments must be detached worksheet values"},
        {{.xltype = xltypeNum | xltypeStr}, "engine arguments must be detached worksheet values"},
        {array(&reference, 1, 1), "engine arguments must be detached worksheet values"},
        {{{.str = nullptr}, xltypeStr | xlbitXLFree}, "invalid worksheet text"},
        {array(nullptr, 1, 1), "invalid worksheet array"},
        {array(&reference, -1, -1), "invalid worksheet array"},
        {array(&reference, 4096, 4097), "worksheet array is too large"},
        {array(&reference, 65'536, 65'536), "worksheet array is too large"},
    };
    for (const auto& [value, message] : cases)
        EXPECT_EQ(error_of(EngineValue::from_worksheet(&value)), message);
    EXPECT_EQ(error_of(EngineValue::from_worksheet(nullptr)), "null worksheet argument");
}

TEST(EngineValue, HasOneJsonFormForArgumentListsAndInputGrids) {
    // JSON has no NaN, so such a number is written as null.
    EXPECT_EQ(json::to_text(std::vector<EngineValue>{omitted, NAN, not_available, row_of({empty_cell, true})}),
              R"(["Missing",{"Number":null},{"Error":42},)"
              R"({"Array":{"rows":1,"columns":2,"values":["Blank",{"Boolean":true}]}}])");
    EXPECT_EQ(json::to_text(InputGrid{{"Fixing \"lag\"", 2.0}, {" ", empty_cell}, {}}),
              R"([[{"Text":"Fixing \"lag\""},{"Number":2.0}],[{"Text":" "},"Blank"],[]])");
}

TEST(EngineValue, FindsErrorsAndHandlesInsideArrays) {
    const EngineValue cells =
        range_of({{"VJObject:Pricer:p:1", "VJObject", not_available}, {1.0, value_error, "VJEngine:Swap:1:7"}});
    EXPECT_EQ(cells.first_error(), xlerrNA);
    EXPECT_EQ(row_of({1.0}).first_error(), std::nullopt);

    std::vector<std::string> handles;
    cells.collect_handles(handles);
    // The bare word "VJObject" is no handle; the others are gathered row by row.
    EXPECT_EQ(handles, (std::vector<std::string>{"VJObject:Pricer:p:1", "VJEngine:Swap:1:7"}));

    const std::map<std::string, EngineValue> replacements{{"a", "b"}, {"b", 2.0}};
    // Each cell is replaced once: "a" becomes "b" and is not looked up again, though "b" has a
    // replacement too.
    EXPECT_EQ(column_of({"a", "b", "c", true}).substitute(replacements), column_of({"b", 2.0, "c", true}));
}

}  // namespace
}  // namespace dravik::addin
