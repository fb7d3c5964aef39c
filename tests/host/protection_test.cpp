#include <vector>

#include <gtest/gtest.h>

#include "tests/host/book_run.hpp"
#include "tests/support/results.hpp"

namespace dravik::host {

DRAVIK_HOST_EXPORT int MdCallBack12(int function, int operand_count, XLOPER12** operands, XLOPER12* result);

namespace {

constexpr double hidden_type = 15;
constexpr double formula_type = 48;

/// What a callback about one cell answers, read as a cell's value, or none when it fails.
std::optional<Value> ask(int function, const Sheet& sheet, std::string_view cell, std::vector<Operand> first = {}) {
    // The reference goes last, behind the operands in first, because GET.CELL takes its type
    // number before the cell.
    std::vector<OwnedXloper> owned(first.begin(), first.end());
    owned.emplace_back(sheet.id, Position::parse(cell).value());
    // Pointers are taken once owned has its full length; a later emplace_back could move the
    // elements and leave them dangling.
    std::vector<XLOPER12*> operands;
    for (OwnedXloper& operand : owned)
        operands.push_back(&operand.get());
    XLOPER12 result{{}, xltypeNil};
    if (MdCallBack12(function, static_cast<int>(operands.size()), operands.data(), &result) != xlretSuccess)
        return std::nullopt;
    // The answer is read before xlFree, since afterwards any memory it points to belongs to the
    // host again. A failed callback has returned above and leaves nothing to free.
    const std::optional<Operand> answer = read_operand(result);
    XLOPER12* lent = &result;
    MdCallBack12(xlFree, 1, &lent, nullptr);
    return first_value(answer.value());
}

bool protects_contents(Excel& excel, const Sheet& sheet) {
    // A failed call or an answer that is not a bool throws here, so it cannot pass for an
    // unprotected sheet.
    const auto answer =
        excel.objects().object_for(sheet)->invoke("ProtectContents", automation::CallKind::PropertyGet, {});
    return std::get<bool>(answer.value());
}

// Excel shows no formula of a cell marked Hidden while its sheet is protected; function 588 then answers #N/A, as for a
// cell without one, and ISFORMULA and GET.CELL still tell the two apart.
TEST(Protection, HidesAFormulaOnlyWhereMarkedAndWhileProtected) {
    // shown is what FORMULATEXT answers for B2. is_hidden is the mark alone, whatever the
    // protection, so it can be true while the formula still shows.
    struct Case {
        const char* book;
        Value shown;
        bool holds_formula;
        bool is_hidden;
        bool is_protected;
    };
    const Value formula = std::string("=B1*2");
    const Value none = CellError::NotAvailable;
    // The formula gives way to #N/A just in the fourth case, where mark and protection meet;
    // unprotecting in the fifth brings it back and keeps the mark. The sixth and seventh mark a
    // constant and an empty cell, where #N/A means that there is no formula.
    const std::vector<Case> cases{
        {"B2 = B1*2", formula, true, false, false},
        {"B2 = B1*2\nhide formulas B2", formula, true, true, false},
        {"B2 = B1*2\nprotect sheet", formula, true, false, true},
        {"B2 = B1*2\nhide formulas A1:C3\nprotect sheet", none, true, true, true},
        {"B2 = B1*2\nhide formulas B2\nprotect sheet\nunprotect sheet", formula, true, true, false},
        {"B2 = 5\nhide formulas B2\nprotect sheet", none, false, true, true},
        {"hide formulas B2\nprotect sheet", none, false, true, true},
        {"", none, false, false, false},
    };
    for (const auto& [book, shown, holds_formula, is_hidden, is_protected] : cases) {
        Excel excel;
        ASSERT_EQ(run_book(excel, book).errors, "") << book;
        // GET.CELL is a command's callback; asked from a worksheet function it would count as a
        // breach of the host's rules.
        const Callbacks::Scope scope(excel.callbacks(), {Callbacks::Context::Kind::Command});
        EXPECT_EQ(ask(xlfFormulatext, excel.sheet(), "B2"), shown) << book;
        EXPECT_EQ(ask(xlfIsformula, excel.sheet(), "B2"), Value(holds_formula)) << book;
        EXPECT_EQ(ask(xlfGetCell, excel.sheet(), "B2", {Value(formula_type)}), Value(holds_formula)) << book;
        EXPECT_EQ(ask(xlfGetCell, excel.sheet(), "B2", {Value(hidden_type)}), Value(is_hidden)) << book;
        EXPECT_EQ(protects_contents(excel, excel.sheet()), is_protected) << book;
    }
}

TEST(Protection, RefusesEveryEditOfAProtectedSheetAndLeavesItAsItWas) {
    for (const char* edit :
         {"B2 = 1", "clear B1", "insert rows 1", "delete column A", "move B1:B2 to D1", "hide formulas C1"}) {
        Excel excel;
        const BookRun run = run_book(excel, formatted("B1 = 3\nB2 = B1*2\nprotect sheet\n{}", edit));
        EXPECT_EQ(run.status, ExitStatus::Unreadable) << edit;
        EXPECT_EQ(run.errors, "test.book:4: the cells are on the protected sheet Sheet1; unprotect it to change them\n")
            << edit;
        // The same Excel goes on: B1:B2 still hold 3 and 6 in place, and once unprotected the
        // sheet takes a mark and a new value again.
        EXPECT_EQ(run_book(excel, "expect B1:B2 = {3; 6}\nunprotect sheet\nhide formulas C1\nB2 = 1").errors, "")
            << edit;
    }
}

// A mark is a part of the cell's format: it follows the cell, and a copy of the sheet has it and the protection.
TEST(Protection, AMarkGoesWithItsCellAndTheSheetsCopy) {
    Excel excel;
    // The mark starts on B2, goes to B3 with the inserted row, to A3 with the deleted column, and
    // is moved to C5. Protection has to follow these edits, which it would refuse, and precede the
    // copy, which is to inherit it.
    ASSERT_EQ(run_book(excel,
                       "B1 = 3\nB2 = B1*2\nhide formulas B2\ninsert rows 1\ndelete column A\nmove A3 to C5\n"
                       "protect sheet\ncopy sheet Copy")
                  .errors,
              "");
    const Callbacks::Scope scope(excel.callbacks(), {Callbacks::Context::Kind::Command});
    for (const Sheet* sheet : {excel.workbook().find_sheet("Sheet1"), &excel.sheet()}) {
        EXPECT_EQ(ask(xlfFormulatext, *sheet, "C5"), Value(CellError::NotAvailable)) << sheet->name;
        EXPECT_EQ(ask(xlfGetCell, *sheet, "C5", {Value(formula_type)}), Value(true)) << sheet->name;
        EXPECT_EQ(ask(xlfGetCell, *sheet, "C5", {Value(hidden_type)}), Value(true)) << sheet->name;
        // B2, B3 and A3 are the places that the mark has passed through and must not have stayed
        // on.
        for (const char* unmarked : {"A2", "A3", "B2", "B3"})
            EXPECT_EQ(ask(xlfGetCell, *sheet, unmarked, {Value(hidden_type)}), Value(false)) << unmarked;
        EXPECT_TRUE(protects_contents(excel, *sheet)) << sheet->name;
    }
    EXPECT_EQ(run_book(excel, "C5 = 1").status, ExitStatus::Unreadable);
    // The stand-in knows no other type, and says so rather than answer wrongly.
    EXPECT_EQ(ask(xlfGetCell, excel.sheet(), "C5", {Value(14.0)}), std::nullopt);
}

}  // namespace
}  // namespace dravik::host
