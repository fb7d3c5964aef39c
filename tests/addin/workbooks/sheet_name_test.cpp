#include "addin/workbooks/sheet_name.hpp"

#include <tuple>

#include <gtest/gtest.h>

namespace dravik::addin {
namespace {

TEST(SheetName, SplitsWorkbookFromSheet) {
    for (const auto& [text, workbook, sheet] : {
             std::tuple{"[Book1.xlsx]Sheet1", "Book1.xlsx", "Sheet1"},
             std::tuple{"'[My ''Q1'' book.xlsx]Data 1'", "My 'Q1' book.xlsx", "Data 1"},
             std::tuple{"[a''b.xlsx]c''d", "a''b.xlsx", "c''d"},
             std::tuple{"[a[1].xlsx]S", "a[1].xlsx", "S"},
             std::tuple{"[Book1]", "Book1", ""},
         }) {
        const SheetName name = SheetName::parse(text).value();
        EXPECT_EQ(name.workbook, workbook);
        EXPECT_EQ(name.sheet, sheet);
    }
    for (const char* text : {"", "'", "Sheet1", "[Book1", "Book1]Sheet1", "]Book1["})
        EXPECT_FALSE(SheetName::parse(text)) << text;
}

}  // namespace
}  // namespace dravik::addin
