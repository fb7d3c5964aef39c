/*
 * Checks that a cell's label, its ID property in the object model, stays with that cell through
 * edits and is neither copied nor saved. The helpers read and write labels through automation
 * objects, while run_book makes the edits on the same Excel. Labels are given to the active sheet,
 * so a test that copies a sheet has to look up the original by name.
 */
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/host/book_run.hpp"
#include "tests/support/results.hpp"

namespace dravik::host {
namespace {

using automation::CallKind;
using Object = ObjectModel::ObjectPointer;

Object range(Excel& excel, const Sheet& sheet, const char* address) {
    const std::vector<automation::Value> arguments{std::string(address)};
    return std::get<Object>(
        excel.objects().object_for(sheet)->invoke("Range", CallKind::PropertyGet, arguments).value());
}

/// None where Excel answers no text.
std::optional<std::string> label(Excel& excel, const Sheet& sheet, const char* address) {
    // An unlabelled cell answers an empty text, which is not the same as none: none means that the
    // call failed or gave something other than a text.
    const auto answer = range(excel, sheet, address)->invoke("ID", CallKind::PropertyGet, {});
    const auto* text = answer ? std::get_if<std::string>(&*answer) : nullptr;
    return text ? std::optional(*text) : std::nullopt;
}

// ASSERT_TRUE leaves only this helper when it fails; the test that called it goes on.
void give_label(Excel& excel, const char* address, std::string text) {
    const std::vector<automation::Value> value{std::move(text)};
    ASSERT_TRUE(range(excel, excel.sheet(), address)->invoke("ID", CallKind::PropertyPut, value)) << address;
}

// A cell's label goes with the cell, not with its place, and no copy of the cell has it.
TEST(Labels, GoWithTheirCellsAndNotWithTheirCopies) {
    struct Case {
        const char* change;
        /// Where the labels of B2 and D4 are afterwards.
        const char* first;
        // A null pointer means that the label is gone from the sheet.
        const char* second;
    };
    // New content in B2 keeps its label, while clearing or deleting the cell drops it. Moving D4
    // to B2 replaces the label that was there. In the macro, two new columns first take B2 to D2
    // and D4 to F4, and the move then takes D2 to A1. D4 shows that a cell without content can
    // carry a label too.
    const std::vector<Case> cases{
        {"calc", "B2", "D4"},
        {"B2 = 5\nD4 = B2", "B2", "D4"},
        {"insert rows 1", "B3", "D5"},
        {"delete columns A", "A2", "C4"},
        {"delete row 2", nullptr, "D3"},
        {"clear B2", nullptr, "D4"},
        {"move B2 to F7", "F7", "D4"},
        {"move D4 to B2", nullptr, "B2"},
        {"macro\nevents off\ninsert columns A:B\nmove D2 to A1 cut first\nevents on\nend macro", "A1", "F4"},
    };
    // Holds each place that some case expects, and every case checks them all, so a label left
    // behind at its old place is noticed.
    const std::vector<const char*> places{"A1", "A2", "B2", "B3", "C4", "D3", "D4", "D5", "F4", "F7"};
    for (const auto& [change, first, second] : cases) {
        Excel excel;
        ASSERT_EQ(run_book(excel, "B2 = C2*2\nC2 = 1").errors, "");
        give_label(excel, "B2", "first");
        give_label(excel, "D4", "second");
        ASSERT_EQ(run_book(excel, change).errors, "") << change;
        for (const char* place : places) {
            const std::string expected = first && std::string_view(place) == first     ? "first"
                                         : second && std::string_view(place) == second ? "second"
                                                                                       : "";
            EXPECT_EQ(label(excel, excel.sheet(), place), expected) << change << " " << place;
        }
    }
}

TEST(Labels, AreNeitherCopiedWithTheSheetNorSaved) {
    Excel excel;
    ASSERT_EQ(run_book(excel, "B2 = 1").errors, "");
    give_label(excel, "B2", "kept");
    ASSERT_EQ(run_book(excel, "copy sheet Copy").errors, "");
    // The copy is now the active sheet, so this reads B2 of the copy and not the cell that was
    // labelled.
    EXPECT_EQ(label(excel, excel.sheet(), "B2"), "");
    const Sheet& original = *excel.workbook().find_sheet("Sheet1");
    EXPECT_EQ(label(excel, original, "B2"), "kept");
    ASSERT_EQ(run_book(excel, "reopen").errors, "");
    EXPECT_EQ(label(excel, original, "B2"), "");
}

// Excel documents the label of a cell; the stand-in answers for no block, and takes only a text.
TEST(Labels, AreACellsOwnAndText) {
    Excel excel;
    give_label(excel, "B2", "one");
    EXPECT_EQ(label(excel, excel.sheet(), "B2:B3"), std::nullopt);
    const std::vector<automation::Value> number{1.0};
    EXPECT_FALSE(range(excel, excel.sheet(), "B2")->invoke("ID", CallKind::PropertyPut, number));
    // A text is a valid label, so this call can only be refused because B2:C2 is more than one
    // cell.
    const std::vector<automation::Value> text{std::string("two")};
    EXPECT_FALSE(range(excel, excel.sheet(), "B2:C2")->invoke("ID", CallKind::PropertyPut, text));
    // Giving an empty text takes the label away: the cell then answers as one that never had any.
    give_label(excel, "B2", "");
    EXPECT_EQ(label(excel, excel.sheet(), "B2"), "");
}

}  // namespace
}  // namespace dravik::host
