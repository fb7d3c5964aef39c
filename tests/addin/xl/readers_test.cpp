/*
 * Checks the readers that turn a labelled worksheet value into flags, number lists, text lists or
 * columns. Successes are unwrapped with must, and failures are compared by their message, which
 * begins with the label. For tables the path has two steps: read_aligned_columns puts columns side
 * by side and keeps their gaps, then split_table_columns drops the blank rows and checks the
 * width. Cases with a million rows store only their leading values, and the results must stay as
 * short.
 */
#include "addin/xl/readers.hpp"

#include <cmath>

#include <gtest/gtest.h>

#include "tests/addin/xl/values.hpp"
#include "tests/support/results.hpp"

namespace dravik::addin {
namespace {

using Cells = std::vector<InputCell>;
using Texts = std::vector<std::string>;

TEST(Readers, FlagsAreBooleansOrNumbers) {
    // Any number but zero counts as true.
    EXPECT_TRUE(must(read_flag({"flag", 2.5})));
    EXPECT_FALSE(must(read_flag_or({"flag", 0.0}, true)));
    // The fallback stands in for an empty value only; the 0.0 above gives false although its
    // fallback is true.
    EXPECT_TRUE(must(read_flag_or({"flag", empty_cell}, true)));
    EXPECT_EQ(must(read_optional_flag({"flag", omitted})), std::nullopt);
    EXPECT_EQ(must(read_optional_flag({"flag", false})), std::optional(false));
    // Nothing is converted here: text spelling TRUE and a range of one cell are refused, and so is
    // an empty cell, as read_flag has no fallback.
    for (const EngineValue& value : {EngineValue("TRUE"), not_available, row_of({true}), empty_cell})
        EXPECT_EQ(read_flag({"flag", value}).error(), WorksheetError("flag must be TRUE or FALSE"));
}

TEST(Readers, ColumnsComeFromAScalarARowOrAColumn) {
    EXPECT_EQ(must(read_aligned_columns({{"mid", 1.0}})), InputGrid{{1.0}});
    // A missing value inside the column becomes an empty cell, so later rows keep their places,
    // and text keeps its spaces.
    EXPECT_EQ(must(read_aligned_columns({{"mid", column_of({" a", omitted, true})}})),
              (InputGrid{{" a"}, {empty_cell}, {true}}));
    // A column with nothing in it gives no rows at all, not one blank row.
    for (const EngineValue& blank : {omitted, EngineValue(" "), row_of({empty_cell})})
        EXPECT_EQ(must(read_aligned_columns({{"mid", blank}})), InputGrid{});
    EXPECT_EQ(error_of(read_aligned_columns({{"mid", range_of({{1.0, 2.0}, {3.0, 4.0}})}})),
              "mid must be a scalar, row array or column array");
    // The second value is wrong in shape as well, so this also fixes the order of the checks: a
    // bad cell is reported before a bad shape.
    for (const EngineValue& bad : {EngineValue(INFINITY), range_of({{1.0, 2.0}, {3.0, not_available}})})
        EXPECT_EQ(error_of(read_aligned_columns({{"mid", bad}})), "mid contains an error or unsupported cell value");
}

TEST(Readers, NumberListsHaveAnyShapeButNoGaps) {
    // A block is read row by row.
    EXPECT_EQ(must(read_finite_number_list({"x", range_of({{1.0, 2.0}, {3.0, 4.0}})})), (std::vector{1., 2., 3., 4.}));
    EXPECT_EQ(error_of(read_finite_number_list({"x", NAN})), "x must contain only finite numbers");
    for (const EngineValue& bad : {omitted, row_of({1.0, empty_cell}), row_of({not_available})})
        EXPECT_EQ(error_of(read_finite_number_list({"x", bad})),
                  "x must contain only finite numbers; blanks are not allowed");
}

TEST(Readers, TextListsSkipBlanks) {
    // Text of spaces alone is skipped like an empty cell, but the texts that are kept are not
    // trimmed.
    EXPECT_EQ(must(read_text_list({"ids", column_of({"A", empty_cell, " ", " B "})}, EmptyList::Refused)),
              (Texts{"A", " B "}));
    for (const EngineValue& blank : {omitted, EngineValue(" "), row_of({empty_cell})})
        EXPECT_EQ(must(read_text_list({"ids", blank}, EmptyList::Allowed)), Texts{});
    // With EmptyList::Refused, blank text and an empty range are called blank, while an omitted
    // argument is reported as not being text. A wrong kind has one message for a scalar and
    // another for a cell within a range.
    const std::pair<EngineValue, std::string> refused[] = {
        {" ", "ids cannot be blank"},
        {row_of({empty_cell}), "ids cannot be blank"},
        {omitted, "ids must be text or an Excel range of text"},
        {1.0, "ids must be text or an Excel range of text"},
        {row_of({"A", 1.0}), "ids must be a range containing text"},
    };
    for (const auto& [value, message] : refused)
        EXPECT_EQ(error_of(read_text_list({"ids", value}, EmptyList::Refused)), message);
}

TEST(Readers, ColumnsAlignWhateverTheirOrientation) {
    const EngineValue identifiers = column_of({"A", "B"});
    // Entries pair up by position, whether they stand in a row or a column, and the omitted bid
    // becomes a column of empty cells.
    EXPECT_EQ(must(read_aligned_columns({{"ids", identifiers}, {"bid", omitted}, {"mid", row_of({1.0, 2.0})}})),
              (InputGrid{{"A", empty_cell, 1.0}, {"B", empty_cell, 2.0}}));
    EXPECT_EQ(error_of(read_aligned_columns({{"ids", identifiers}, {"mid", 1.0}})),
              "mid must have the same number of entries as ids");
    // The first column sets the number of entries, so when it is omitted a filled later column
    // does not match it.
    EXPECT_EQ(error_of(read_aligned_columns({{"ids", omitted}, {"mid", 1.0}})),
              "mid must have the same number of entries as ids");
}

// Excel hands a function a whole column as a million cells, most of them empty.
TEST(Readers, WholeColumnsReadAsTheirFilledCellsAndKeepTheirGaps) {
    constexpr std::size_t column = 1'048'576;
    const EngineValue ids = EngineValue::Array{column, 1, {"A", " ", "B"}};
    const EngineValue mids = EngineValue::Array{column, 1, {1.0, empty_cell, 2.0}};
    const InputGrid aligned = must(read_aligned_columns({{"ids", ids}, {"bid", omitted}, {"mid", mids}}));
    // The rows up to the last filled one are kept, and a single blank row stands for the million
    // that follow.
    EXPECT_EQ(aligned, (InputGrid{{"A", empty_cell, 1.0},
                                  {" ", empty_cell, empty_cell},
                                  {"B", empty_cell, 2.0},
                                  {empty_cell, empty_cell, empty_cell}}));
    // Splitting drops both the gap in the second row and the closing blank row, which leaves the
    // same table as two short columns do.
    EXPECT_EQ(must(split_table_columns(aligned, 3, "quotes")),
              must(split_table_columns(
                  must(read_aligned_columns(
                      {{"ids", column_of({"A", "B"})}, {"bid", omitted}, {"mid", column_of({1.0, 2.0})}})),
                  3, "quotes")));
    // Three filled rows and the closing blank one make four.
    EXPECT_EQ(
        must(read_aligned_columns({{"ids", EngineValue::Array{column, 1, {"A", "B", "C"}}}, {"mid", mids}})).size(), 4);
    // The declared lengths are compared, 1,048,576 against 2, not the numbers of stored values.
    EXPECT_EQ(error_of(read_aligned_columns({{"ids", ids}, {"mid", column_of({1.0, 2.0})}})),
              "mid must have the same number of entries as ids");
    EXPECT_EQ(must(read_text_list({"ids", ids}, EmptyList::Refused)), (Texts{"A", "B"}));
    EXPECT_EQ(error_of(read_text_list({"ids", EngineValue::Array{column, 1}}, EmptyList::Refused)),
              "ids cannot be blank");
    // The cells after the stored values count as blanks, which a number list does not allow.
    EXPECT_EQ(error_of(read_finite_number_list({"x", EngineValue::Array{column, 1, {1.0, 2.0}}})),
              "x must contain only finite numbers; blanks are not allowed");
}

// A whole column has no blanks only where it is filled to its end, and is refused at its first blank as a block is.
TEST(Readers, TextColumnsHoldNoBlanks) {
    constexpr std::size_t column = 1'048'576;
    // Unlike read_text_list, this reader trims its texts.
    EXPECT_EQ(must(read_text_column({"ids", row_of({" A ", "B"})})), (Texts{"A", "B"}));
    for (const EngineValue& blank : {omitted, EngineValue(" "), column_of({empty_cell})})
        EXPECT_EQ(must(read_text_column({"ids", blank})), Texts{});
    // The message depends on which blank comes first: an empty cell is not text, whereas text of
    // spaces is a blank. An error value is reported even when an empty cell stands before it.
    const std::pair<EngineValue, std::string> refused[] = {
        {column_of({"A", "B", empty_cell}), "ids must be text"},
        {EngineValue::Array{column, 1, {"A", "B"}}, "ids must be text"},
        {EngineValue::Array{1, 16'384, {"A"}}, "ids must be text"},
        {EngineValue::Array{column, 1}, "ids must be text"},
        {EngineValue::Array{column, 1, {"A", " "}}, "ids cannot contain blanks"},
        {EngineValue::Array{column, 1, {"A", 1.0}}, "ids must be text"},
        {EngineValue::Array{column, 1, {"A", empty_cell, not_available}},
         "ids contains an error or unsupported cell value"},
        {EngineValue::Array{column, 2, {"A", "B"}}, "ids must be a scalar, row array or column array"},
    };
    for (const auto& [value, message] : refused)
        EXPECT_EQ(error_of(read_text_column({"ids", value})), message);
}

TEST(Readers, TablesLoseTheirBlankRows) {
    EXPECT_EQ(must(split_table_columns({{"A", 1.0}, {" ", empty_cell}}, 2, "fx")), (InputGrid{{"A", 1.0}}));
    // A blank row is dropped whatever its width, so a single empty cell passes where two columns
    // are asked for.
    EXPECT_EQ(must(split_table_columns({{empty_cell}}, 2, "fx")), InputGrid{});
    EXPECT_EQ(error_of(split_table_columns({{"A", 1.0}}, 3, "fx")), "fx must be a 3-column worksheet range");
    // Letters are lowered and digits kept; spaces, the hyphen and the accented letter are dropped.
    EXPECT_EQ(normalize_header_name(" Fixing-date 2\u00E9"), "fixingdate2");
}

TEST(Readers, SingleCellsAreCheckedByKindAndRange) {
    EXPECT_EQ(must(read_whole_number_cell(2'147'483'647.0, "lag")), 2'147'483'647);
    // 2,147,483,648 is one more than a 32-bit signed integer holds. The range has to be checked
    // before the conversion, because converting a double that does not fit is undefined behaviour.
    for (const double bad : {2.5, -1.0, 2'147'483'648.0, 1e300})
        EXPECT_EQ(error_of(read_whole_number_cell(bad, "lag")), "lag must be a nonnegative whole number");
    EXPECT_EQ(error_of(read_whole_number_cell("2", "lag")), "lag must be a finite numeric cell");
    EXPECT_EQ(must(read_text_cells(Cells{" A ", "B"}, "ids")), (Texts{"A", "B"}));
    // Blank text and an empty cell fail with different messages.
    EXPECT_EQ(error_of(read_text_cells(Cells{"A", " "}, "ids")), "ids cannot contain blanks");
    EXPECT_EQ(error_of(read_text_cells(Cells{"A", empty_cell}, "ids")), "ids must be text");
}

}  // namespace
}  // namespace dravik::addin
