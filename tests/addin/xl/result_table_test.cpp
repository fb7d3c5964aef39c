/*
 * Checks how a ResultTable spills its header and rows into one worksheet value under the layout
 * flags.
 */
#include "addin/xl/result_table.hpp"

#include <gtest/gtest.h>

#include "tests/addin/xl/values.hpp"

namespace dravik::addin {
namespace {

EngineValue spilled(TableLayoutFlags layout) {
    ResultTable table{"a", "b", "c"};
    table.add_row({1.0, 2.0, 3.0});
    return std::move(table).spill(layout);
}

TEST(ResultTable, DropsItsHeaderBeforeTransposing) {
    EXPECT_EQ(spilled({}), range_of({{"a", "b", "c"}, {1.0, 2.0, 3.0}}));
    EXPECT_EQ(spilled({.headers = false}), row_of({1.0, 2.0, 3.0}));
    EXPECT_EQ(spilled({.transpose = true}), range_of({{"a", 1.0}, {"b", 2.0}, {"c", 3.0}}));
    // Were the table transposed first, dropping its first row would lose "a" and 1.0 instead of
    // the header.
    EXPECT_EQ(spilled({.transpose = true, .headers = false}), column_of({1.0, 2.0, 3.0}));
}

TEST(ResultTable, WithoutCellsIsAnEmptyCell) {
    // With neither rows nor header, no array is made.
    EXPECT_EQ((ResultTable{"a", "b"}.spill({.headers = false})), empty_cell);
    EXPECT_EQ(spill_column({}, true), empty_cell);
}

}  // namespace
}  // namespace dravik::addin
