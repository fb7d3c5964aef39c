/*
 * Checks both directions of sheet naming through tables of cases: splitting a qualified name into
 * workbook and sheet, and writing a cell reference with quotes where the sheet's name needs them.
 */
#include "addin/workbooks/sheet_name.hpp"

#include <tuple>

#include <gtest/gtest.h>

namespace dravik::addin {
namespace {

TEST(SheetName, SplitsWorkbookFromSheet) {
    // Doubled apostrophes become single only inside outer quotes, so a''b.xlsx stays as it is
    // without them. The workbook ends at the last closing bracket, which keeps a[1].xlsx whole,
    // and the sheet may be empty.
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

TEST(SheetName, WritesACellAsAFormulaOnAnotherSheetWould) {
    // Rows and columns count from zero: column 25 is Z, 26 is AA, 701 is ZZ and 702 is AAA. Names
    // that could be read as a reference, such as AB12, r1c2 or C, are quoted.
    for (const auto& [sheet, row, column, written] : {
             std::tuple{"Sheet1", 0, 0, "Sheet1!A1"},
             std::tuple{"Données_2", 9, 25, "Données_2!Z10"},
             std::tuple{"Q1.2025", 0, 0, "'Q1.2025'!A1"},
             std::tuple{"Rates 2025", 1, 26, "'Rates 2025'!AA2"},
             std::tuple{"Ann's", 1048575, 16383, "'Ann''s'!XFD1048576"},
             std::tuple{"2025", 0, 701, "'2025'!ZZ1"},
             std::tuple{"AB12", 0, 702, "'AB12'!AAA1"},
             std::tuple{"r1c2", 0, 0, "'r1c2'!A1"},
             std::tuple{"C", 0, 0, "'C'!A1"},
             std::tuple{"Rates", 0, 0, "Rates!A1"},
             std::tuple{"", 4, 1, "B5"},
         })
        EXPECT_EQ(cell_reference(sheet, {.sheet = 1, .row = row, .column = column}), written) << sheet;
}

}  // namespace
}  // namespace dravik::addin
