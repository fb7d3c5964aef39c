/*
 * Runs small book scripts and checks which formulas are calculated, what they then show, and how
 * their text follows cells, lines and sheets that move. Where a test keeps one Excel over several
 * runs, each step starts from the workbook that the step before left. Entering a formula
 * calculates nothing by itself; a calc or an expect statement does. Functions defined here log
 * their calls into a string, which is cleared between steps so that only the calls of the current
 * step are compared. Positions in the C++ code count row and column from 0, so {2, 2} is C3.
 */
#include <algorithm>
#include <random>

#include <gtest/gtest.h>

#include "tests/host/book_run.hpp"
#include "tests/support/results.hpp"

namespace dravik::host {
namespace {

/// NOTE(text, ...) answers `answer`, and each call appends its text to `calls`, so that a test sees what was calculated
/// and in what order.
void define_note(Excel& excel, std::string& calls, double answer) {
    // Only the first argument is looked at; the others are there to make the formula depend on
    // cells. The string is captured by reference and has to outlive every calculation, while the
    // answer is copied.
    excel.define("NOTE", [&calls, answer](std::span<const Operand> arguments) {
        calls += shown_text(first_value(arguments[0]));
        return Value(answer);
    });
}

// The formulas form a chain, D1 to B2 to C1 to A1, with A9 apart from it. A1 also reads B2
// directly through B1:B3, so it has two ways to become stale and must still run once, after C1.
TEST(Calculation, RecalculatesDependantsOnceEachAndNothingElse) {
    Excel excel;
    std::string calls;
    define_note(excel, calls, 1.0);
    run_book(excel, "A1 = NOTE(\"a\", B1:B3, C1)\nB2 = NOTE(\"b\", D1)\nC1 = NOTE(\"c\", B2)\nA9 = NOTE(\"z\")");
    EXPECT_EQ(calls, "");
    // Setting D1 runs the whole chain, "bca", while B3 is read by A1 alone. Inserting at row 5
    // only shifts A9, so nothing runs. Inserting at row 2 widens B1:B3 to B1:B4, which makes A1
    // stale, but B2 merely moves to B3 and is not calculated again.
    for (const auto& [statements, expected] : {std::pair("calc", "bcaz"),
                                               {"calc", ""},
                                               {"D1 = 5\ncalc", "bca"},
                                               {"B3 = 5\ncalc", "a"},
                                               {"insert rows 5\nrename sheet Other\ncalc", ""},
                                               {"insert rows 2\ncalc", "a"},
                                               {"calc full", "bcaz"}}) {
        calls.clear();
        EXPECT_EQ(run_book(excel, statements).errors, "");
        EXPECT_EQ(calls, expected) << statements;
    }
}

// A1 reads C3, a cell that is filled only by the array of C1, and so depends on a formula it does
// not name. With D1 = 3 it shows 3 * 10 = 30; with D1 = 2 the array ends at C2, C3 is empty and A1
// shows 0. B1# has to shrink along, or B3 would keep the old 3.
TEST(Calculation, FollowsASpillAsItGrowsShrinksAndIsBlocked) {
    EXPECT_EQ(run_book(R"(
        A1 = C3 * 10
        B1 = C1#
        C1 = SEQUENCE(D1)
        D1 = 3
        expect A1 = 30
        expect B1# = {1; 2; 3}
        D1 = 2
        expect A1 = 0
        expect B3 empty
        C2 = "in the way"
        expect C1 fails "cannot spill into C1:C2"
        expect B1 = #SPILL!
        clear C2
        expect B1# = {1; 2}
        clear C1
        expect C2 empty
        expect B1 = #REF!)")
                  .errors,
              "");
}

// Lines that come and go beside an array move it with its formula, which is not calculated for it; lines that cut
// through it have it spill again. A formula whose array cannot spill is calculated again only once it has room.
TEST(Calculation, MovesAnArrayWithItsFormulaAndSpillsItAgainWhereLinesCutThroughIt) {
    Excel excel;
    std::string calls;
    excel.define("SERIES", [&calls](std::span<const Operand> arguments) {
        calls += shown_text(first_value(arguments[0]));
        const auto rows = static_cast<std::int32_t>(std::get<double>(first_value(arguments[1])));
        Grid series{rows, 1, {}};
        for (std::int32_t row = 1; row <= rows; ++row)
            series.values.emplace_back(static_cast<double>(row));
        return Operand(std::move(series));
    });
    // The first calculation leaves A1:A3, A6:A7 and C1:C2 filled. A10 is blocked by the 0 in A11,
    // and E1, which needs E1:E4, by the 0 in E3.
    run_book(excel,
             "A1 = SERIES(\"a\", 3)\nA6 = SERIES(\"b\", 2)\nC1 = A6#\nA10 = SERIES(\"c\", 2)\nA11 = 0\n"
             "E1 = SERIES(\"d\", 4)\nE3 = 0");
    // Each step builds on the rows of the step before. Inserting row 5 moves the array of A6 to
    // A7:A8, and A10 with its obstacle to A11 and A12. Inserting row 12 pushes that obstacle to
    // A13, so "c" has room. Inserting row 2 cuts A1:A3 and runs "a", while the obstacle in column
    // E goes to E4, still in the way. Deleting row 9 cuts A8:A9 and runs "b". Deleting row 4
    // removes the obstacle in E4, and "d" spills at last.
    for (const auto& [statements, expected] :
         {std::pair("calc\nexpect C1# = {1; 2}\nexpect E1 = #SPILL!", "abcd"),
          {"insert rows 5\ncalc\nexpect C1# = {1; 2}\nexpect A7:A8 = {1; 2}\nexpect A11 = #SPILL!", ""},
          {"insert rows 12\ncalc\nexpect A11:A12 = {1; 2}", "c"},
          {"insert rows 2\ncalc\nexpect A1:A3 = {1; 2; 3}\nexpect E1 = #SPILL!", "a"},
          {"E2 = 5\ncalc\nclear E2\ncalc\nexpect E1 = #SPILL!", ""},
          {"delete rows 9\ncalc\nexpect C1# = {1; 2}", "b"},
          {"delete rows 4\ncalc\nexpect C1# = {1; 2}\nexpect A10:A11 = {1; 2}\nexpect E1:E4 = {1; 2; 3; 4}", "d"}}) {
        calls.clear();
        EXPECT_EQ(run_book(excel, statements).errors, "") << statements;
        // The letters are sorted because this test is about which formulas ran; their order is not
        // part of what it promises.
        std::ranges::sort(calls);
        EXPECT_EQ(calls, expected) << statements;
    }
}

/// The address of the cell that the active sheet's CircularReference answers, or "Nothing".
std::string circular_reference(Excel& excel) {
    using automation::CallKind;
    const auto answer =
        excel.objects().object_for(excel.sheet())->invoke("CircularReference", CallKind::PropertyGet, {});
    // A null pointer in the object alternative is the answer for no circle. Another alternative
    // would make std::get throw and so fail the test.
    const auto& range = std::get<std::shared_ptr<automation::Object>>(answer.value());
    if (!range) return "Nothing";
    return std::get<std::string>(range->invoke("Address", CallKind::PropertyGet, {}).value());
}

// Range.Find looks by rows from the cell after After, or after the range's first, round to the start, for a part of a
// cell's text or, with LookAt xlWhole, the whole of it, in any case.
TEST(Calculation, FindsATextAfterACellAndRoundAsExcelDoes) {
    Excel excel;
    must(excel.enter("A1", "\"ab\""));
    must(excel.enter("B2", "\"xABy\""));
    must(excel.enter("A3", "\"AB\""));
    using automation::CallKind;
    using Object = std::shared_ptr<automation::Object>;
    const Object used = std::get<Object>(
        excel.objects().object_for(excel.sheet())->invoke("UsedRange", CallKind::PropertyGet, {}).value());
    // The arguments go by position, so a search without After still has to pass a value in its
    // place, which is Omitted.
    const auto find = [&](std::int32_t look_at, const automation::Value& after) {
        constexpr std::int32_t xl_values = -4163;
        const std::vector<automation::Value> arguments{std::string("ab"), after, xl_values, look_at, 1, 1, false};
        const Object found = std::get<Object>(used->invoke("Find", CallKind::Method, arguments).value());
        return found ? std::get<std::string>(found->invoke("Address", CallKind::PropertyGet, {}).value())
                     : std::string("Nothing");
    };
    constexpr std::int32_t xl_whole = 1;
    constexpr std::int32_t xl_part = 2;
    const automation::Value omitted = automation::Omitted();
    const auto cell = [&](const char* address) {
        const std::vector<automation::Value> arguments{std::string(address)};
        return excel.objects().object_for(excel.sheet())->invoke("Range", CallKind::PropertyGet, arguments).value();
    };
    // By rows from after A1 the cells are B1, A2, B2, A3, B3. A part matches first in B2, "xABy";
    // the whole text only in A3, "AB", which also shows that case is ignored.
    EXPECT_EQ(find(xl_part, omitted), "$B$2");
    EXPECT_EQ(find(xl_whole, omitted), "$A$3");
    // After A3 only B3 is left, so the search goes round and finds A1.
    EXPECT_EQ(find(xl_whole, cell("A3")), "$A$1");
    EXPECT_EQ(find(xl_part, cell("B2")), "$A$3");
    must(excel.enter("A1", "\"cd\""));
    must(excel.enter("A3", "\"cd\""));
    // B2 still holds the text as a part, so Nothing shows that a search for whole texts passes
    // over it even when it has gone all the way round.
    EXPECT_EQ(find(xl_whole, omitted), "Nothing");
}

// With iterative calculation off, Excel warns of a circle and calculates none of its formulas, which show what they
// showed, or 0 where they are new; what reads them is calculated from that, and the sheet names a cell of the circle.
TEST(Calculation, LeavesTheFormulasOfACycleUncalculated) {
    Excel excel;
    std::string calls;
    define_note(excel, calls, 10.0);
    const auto run = [&](std::string_view statements) {
        calls.clear();
        return run_book(excel, statements).errors;
    };
    // A1 is still empty here, so there is no circle yet: B1 becomes 10 and D1 11. These are the
    // values that the circle has to preserve in the next step.
    EXPECT_EQ(run("B1 = NOTE(\"b\", A1)\nD1 = B1 + 1\nexpect D1 = 11"), "");
    EXPECT_EQ(calls, "b");
    EXPECT_EQ(circular_reference(excel), "Nothing");

    EXPECT_EQ(run("A1 = B1 + 1\nC1 = C1\nexpect A1:D1 = {0, 10, 0, 11}\ncalc full\nexpect A1:D1 = {0, 10, 0, 11}"),
              "test.book:3: circular reference at [Book1]Sheet1!A1\n"
              "test.book:3: circular reference at [Book1]Sheet1!C1\n"
              "test.book:4: circular reference at [Book1]Sheet1!A1\n"
              "test.book:4: circular reference at [Book1]Sheet1!C1\n");
    // Not even calc full may call NOTE, since B1 is part of a circle.
    EXPECT_EQ(calls, "");
    EXPECT_EQ(circular_reference(excel), "$A$1");

    // A constant in A1 opens the first circle, so B1 runs again. C1 is still circular but was not
    // touched: it gives no new warning, yet it is now the cell that the sheet names.
    EXPECT_EQ(run("A1 = 1\nexpect A1:D1 = {1, 10, 0, 11}"), "");
    EXPECT_EQ(calls, "b");
    EXPECT_EQ(circular_reference(excel), "$C$1");
    EXPECT_EQ(run("clear C1\ncalc"), "");
    EXPECT_EQ(circular_reference(excel), "Nothing");
}

// A formula moved into a range that it reads stands in a circle, and shows what it showed where it was.
TEST(Calculation, KeepsWhatAMovedFormulaShowedInACycle) {
    const BookRun run = run_book(R"(D1 = 7
        B1 = D1:D2
        expect B1# = {7; 0}
        move B1 to D2
        expect D2 = 7)");
    EXPECT_EQ(run.errors, "test.book:5: circular reference at [Book1]Sheet1!D2\n");
}

// Each cell adds 1 to the one below it, so A1 depends on the last row through 99,999 formulas. A
// calculation that went one call deeper for each cell could run out of stack here.
TEST(Calculation, TakesAChainOfAnyLength) {
    constexpr int length = 100'000;
    Excel excel;
    for (int row = 1; row < length; ++row)
        must(excel.enter(formatted("A{}", row), formatted("A{} + 1", row + 1)));
    // The second round changes only the end of the chain, so the whole length is also walked when
    // recalculating: A1 goes from 99,999 + 1 to 99,999 + 2.
    for (const double last : {1.0, 2.0}) {
        must(excel.enter(formatted("A{}", length), formatted("{}", last)));
        must(excel.calculate());
        EXPECT_EQ(excel.value("A1"), Value(length - 1 + last));
    }
}

TEST(Calculation, ReferencesFollowTheirCells) {
    Excel excel;
    // Answers the text of Reader!A1 after the statements. Line and sheet statements act on the
    // active sheet, which is why the first run ends by going back to Sheet1.
    const auto formula_after = [&](std::string_view statements) {
        EXPECT_EQ(run_book(excel, statements).errors, "");
        return excel.workbook().find_sheet("Reader")->find({0, 0})->formula_text();
    };
    // The quoted "B9" is a text and the bare B9 belongs to Reader, so neither may change in the
    // steps below. B2:C9 and Sheet1!B9 are what the edits move.
    formula_after("B9 = 7\nsheet Reader\nA1 = F(Sheet1!B2:C9, \"B9\", Sheet1!B9, B9)\nA2 = Sheet1!B9\nsheet Sheet1");
    EXPECT_EQ(formula_after("insert rows 3:4\nexpect B11 = 7"), "=F(Sheet1!B2:C11, \"B9\", Sheet1!B11, B9)");
    // Rows 2 to 5 of the range B2:C11 are deleted and 6 to 11 become 1 to 6, which leaves B1:C6.
    // The new column A then shifts it to C1:D6.
    EXPECT_EQ(formula_after("delete rows 1:5\ninsert column A"), "=F(Sheet1!C1:D6, \"B9\", Sheet1!C6, B9)");
    EXPECT_EQ(formula_after("C6 = 8\nexpect Reader!A2 = 8\nrename sheet It's"),
              "=F('It''s'!C1:D6, \"B9\", 'It''s'!C6, B9)");
    // A range that loses one of its columns shrinks to the rest, C1:C6, but a single cell that is
    // deleted leaves #REF!.
    EXPECT_EQ(formula_after("delete column C\nexpect Reader!A2 = #REF!"), "=F('It''s'!C1:C6, \"B9\", #REF!, B9)");
    EXPECT_EQ(formula_after("delete sheet"), "=F(#REF!, \"B9\", #REF!, B9)");
}

// As Range("3:3,7:7").Delete does: each area where it lies before the change, and one change event for them all.
TEST(Calculation, ChangesLinesInSeveralAreasAtOnce) {
    Excel excel;
    std::vector<std::vector<std::int32_t>> changed_rows;
    using Object = std::shared_ptr<automation::Object>;
    // An index of 0 stands for a property without arguments; areas count from 1, so no real index
    // is lost.
    const auto get = [](const automation::Value& object, const char* property, std::int32_t index = 0) {
        const std::vector<automation::Value> arguments(index > 0 ? 1 : 0, index);
        return std::get<Object>(object)->invoke(property, automation::CallKind::PropertyGet, arguments).value();
    };
    const auto connection =
        excel.objects().application()->advise([&](automation::Event event, std::span<const automation::Value> range) {
            if (event != automation::Event::SheetChange) return;
            const automation::Value areas = get(range[1], "Areas");
            std::vector<std::int32_t> rows;
            for (std::int32_t area = 1; area <= std::get<std::int32_t>(get(areas, "Count")); ++area)
                rows.push_back(std::get<std::int32_t>(get(get(areas, "Item", area), "Row")));
            changed_rows.push_back(rows);
        });
    const auto formula_after = [&](std::string_view statements) {
        EXPECT_EQ(run_book(excel, statements).errors, "");
        return excel.workbook().find_sheet("Reader")->find({0, 0})->formula_text();
    };
    formula_after(
        "A8 = 8\nsheet Reader\nA1 = F(Sheet1!A2:A9, Sheet1!A3, Sheet1!A5, Sheet1!A7, Sheet1!A8)\nsheet Sheet1");
    // Drops what the setup may have recorded, so that only the two edits below are compared.
    changed_rows.clear();
    // Both rows count as they stood before the deletion, whatever order they are written in. A8
    // has two deleted rows above it and becomes A6; A5 has one and becomes A4; A3 and A7 are gone.
    EXPECT_EQ(formula_after("delete rows 7,3\nexpect A6 = 8"), "=F(Sheet1!A2:A7, #REF!, Sheet1!A4, #REF!, Sheet1!A6)");
    // One row goes in before row 3 and two before row 6, so A4 becomes A5 and A6 becomes A9. The
    // range ends at A7, below both places, and stretches to A10.
    EXPECT_EQ(formula_after("insert rows 3,6:7\nexpect A9 = 8"),
              "=F(Sheet1!A2:A10, #REF!, Sheet1!A5, #REF!, Sheet1!A9)");
    // The insertion reports its areas where the new rows stand afterwards: those asked for at 6:7
    // begin at row 7, because the row inserted at 3 pushed them down.
    EXPECT_EQ(changed_rows, (std::vector<std::vector<std::int32_t>>{{3, 7}, {3, 7}}));

    // The column inserted at B lies to the right of the cells in A and does not move them; only
    // the one at A does, so they end up in B.
    EXPECT_EQ(formula_after("insert columns B,A"), "=F(Sheet1!B2:B10, #REF!, Sheet1!B5, #REF!, Sheet1!B9)");
}

TEST(Calculation, MovesCellsAsCutAndPasteAndCopiesSheets) {
    Excel excel;
    const auto formula = [&](std::string_view sheet, Position cell) {
        return excel.workbook().find_sheet(sheet)->find(cell)->formula_text();
    };
    EXPECT_EQ(run_book(excel, R"(B1 = 2
                                 B2 = B1 * 10
                                 C1 = B1 + B2
                                 C2 = B1:B3
                                 D1 = 5
                                 E1 = D1 + 1
                                 move B1:B2 to D1
                                 expect B1 empty
                                 expect D2 = 20
                                 expect C1 = 22
                                 expect E1 = #REF!)")
                  .errors,
              "");
    // A reference follows a cell that is moved, from other formulas and from within the moved
    // block alike: B1 * 10 is D1 * 10 in its new place.
    EXPECT_EQ(formula("Sheet1", {0, 2}), "=D1 + D2");
    EXPECT_EQ(formula("Sheet1", {1, 3}), "=D1 * 10");
    // Only B1:B2 of this range was moved, so it stays as it was. A range goes along only when it
    // is moved whole.
    EXPECT_EQ(formula("Sheet1", {1, 2}), "=B1:B3");
    // The move wrote over the old D1, so what referred to it loses its target, although a cell D1
    // exists again.
    EXPECT_EQ(formula("Sheet1", {0, 4}), "=#REF! + 1");

    // On Sheet1, A1 is 2 + 20. In the copy, which becomes the active sheet, a reference that names
    // Sheet1 is turned to Copy. Setting D1 to 3 there makes D2 30 and A1 33, while Sheet1 and
    // Other still read the 2 of the original.
    EXPECT_EQ(run_book(excel, R"(A1 = Sheet1!D1 + D2
                                 sheet Other
                                 A1 = Sheet1!D1
                                 sheet Sheet1
                                 copy sheet Copy
                                 D1 = 3
                                 expect A1 = 33
                                 expect Sheet1!A1 = 22
                                 expect Other!A1 = 2)")
                  .errors,
              "");
    EXPECT_EQ(formula("Copy", {0, 0}), "=Copy!D1 + D2");
    EXPECT_EQ(excel.sheet().name, "Copy");
}

TEST(Calculation, WritesAFormulaInR1C1StyleAsSeenFromItsCell) {
    Excel excel;
    // F is not defined and C3 reads itself, which does no harm because no statement here
    // calculates.
    EXPECT_EQ(run_book(excel, "sheet It's\nsheet Sheet1\nC3 = F(C3, B2:$D$9, E$1 + $A5, 'It''s'!C3, J1#)").errors, "");
    const Cell& cell = *excel.sheet().find({2, 2});
    // Relative parts are distances from C3 and parts with a dollar sign are absolute numbers: E$1
    // is row 1, two columns on, and $A5 is two rows down in column 1.
    EXPECT_EQ(cell.formula_text(ReferenceStyle::R1C1),
              "=F(RC, R[-1]C[-1]:R9C4, R1C[2] + R[2]C1, 'It''s'!RC, R[-2]C[7]#)");
    EXPECT_EQ(cell.formula_text(), "=F(C3, B2:$D$9, E$1 + $A5, 'It''s'!C3, J1#)");
    EXPECT_EQ(run_book(excel, "sheet It's\ndelete sheet").errors, "");
    EXPECT_EQ(cell.formula_text(ReferenceStyle::R1C1), "=F(RC, R[-1]C[-1]:R9C4, R1C[2] + R[2]C1, #REF!, R[-2]C[7]#)");
}

TEST(Calculation, WritesEachFormOfReferenceInBothStyles) {
    struct Form {
        std::string_view typed;
        std::string_view r1c1;
        /// After a row is inserted above and a column to the left.
        std::string_view moved;
    };
    // As seen from C3. A range written backwards is put top left first, each dollar sign with its own coordinate.
    for (const auto& [typed, r1c1, moved] : std::initializer_list<Form>{
             {"$E$3:D2", "R[-1]C[1]:R3C5", "E3:$F$4"},
             {"$D$3:D2", "R[-1]C4:R3C[1]", "$E3:E$4"},
             {"B$2:$C3", "R2C[-1]:RC3", "C$3:$D4"},
             {"$B$2", "R2C2", "$C$3"},
             {"D:D", "C[1]", "E:E"},
             {"$D:$E", "C4:C5", "$E:$F"},
             {"E:$D", "C4:C[2]", "$E:F"},
             {"3:3", "R", "4:4"},
             {"$5:$3", "R3:R5", "$4:$6"},
             {"Sheet1!b:B", "Sheet1!C[-1]", "Sheet1!C:C"},
             {"D1:D1048576", "R[-2]C[1]:R[1048573]C[1]", "E1:E1048576"},
         }) {
        Excel excel;
        ASSERT_EQ(run_book(excel, formatted("C3 = F({})", typed)).errors, "") << typed;
        EXPECT_EQ(excel.sheet().find({2, 2})->formula_text(ReferenceStyle::R1C1), formatted("=F({})", r1c1)) << typed;
        ASSERT_EQ(run_book(excel, "insert row 1\ninsert column A").errors, "");
        // The formula itself has moved from C3 to D4. Dollar signs do not hold a reference in
        // place when lines are inserted; they count only in how it is written. D1:D1048576 already
        // has every row, so the inserted row cannot lengthen it.
        EXPECT_EQ(excel.sheet().find({3, 3})->formula_text(), formatted("=F({})", moved)) << typed;
    }
    // Among these, a column is paired with a row, and XFE and 1048577 lie just past Excel's last
    // column and row.
    for (const std::string_view wrong : {"D:5", "3:D", "D", "XFE:XFE", "1048577:1048577", "A:E"})
        EXPECT_NE(run_book(formatted("C3 = F({})", wrong)).status, ExitStatus::Success) << wrong;
}

TEST(Calculation, ReadsWholeColumnsAndRowsAsTheirCellsComeAndGo) {
    Excel excel;
    // Where the first value stands among the cells, row by row and counted from 1.
    excel.define("FIRST", [&](std::span<const Operand> arguments) {
        // A reference that was deleted arrives as an error, which is handed on so that the cell
        // shows #REF! and not a count.
        if (std::holds_alternative<CellError>(first_value(arguments[0]))) return first_value(arguments[0]);
        const Grid grid = to_grid(arguments[0]);
        const auto found = std::ranges::find_if(grid.values, [](const Value& value) { return value != Value(); });
        // For one column the count is the row and for one row it is the column, so D7 gives 7 and
        // B3 gives 2. An empty range gives 0.
        return Value(found == grid.values.end() ? 0.0 : static_cast<double>(found - grid.values.begin() + 1));
    });
    // The two formulas move with the inserted lines too, so the expects follow them from A1 and A2
    // to B1 and B2. Moving E7 to E1 changes no formula text, yet the result has to drop from 7 to
    // 1.
    EXPECT_EQ(run_book(excel, R"(A1 = FIRST(D:D)
                                 A2 = FIRST(3:3)
                                 D7 = 1
                                 B3 = 3
                                 expect A1 = 7
                                 expect A2 = 2
                                 insert row 2
                                 expect A1 = 8
                                 expect A3 = 2
                                 insert column A
                                 expect B1 = 8
                                 expect B3 = 3
                                 delete row 2
                                 expect B1 = 7
                                 expect B2 = 3
                                 move E7 to E1
                                 expect B1 = 1
                                 delete column E
                                 expect B1 = #REF!)")
                  .errors,
              "");
    EXPECT_EQ(excel.sheet().find({0, 1})->formula_text(), "=FIRST(#REF!)");
    EXPECT_EQ(excel.sheet().find({1, 1})->formula_text(), "=FIRST(3:3)");
}

// Among the seeds, histories that cut and pasted pieces of arrays, or onto them, and that inserted rows through the
// area of an array that could not spill.
class RandomEdits : public testing::TestWithParam<unsigned> {};

TEST_P(RandomEdits, LeaveNothingStale) {
    std::mt19937 random(GetParam());
    // The remainder is taken directly because the standard fixes what mt19937 yields but not what
    // its distributions make of it.
    const auto below = [&](unsigned limit) { return static_cast<std::int32_t>(random() % limit); };
    // Edits are drawn from A1:D8 only, so that formulas, arrays and moves often meet. The values
    // are compared over the larger A1:H30, where spills and shifted rows can end up.
    const auto any_cell = [&] { return Position{below(8), below(4)}; };
    Excel excel;
    const auto values = [&] { return must(excel.evaluate("A1:H30")); };
    for (int edit = 0; edit < 3000; ++edit) {
        const Position from = any_cell();
        const std::string statements[]{
            formatted("{} = {}", any_cell(), below(100)),
            formatted("{} = {} + {}", any_cell(), any_cell(), any_cell()),
            formatted("{} = {}", any_cell(), Area::of(from, 1 + below(3), 1 + below(2))),
            formatted("{} = {}#", any_cell(), from),
            formatted("clear {}", Area::of(from, 4, 3)),
            formatted("insert row {}\ndelete row {}", 1 + below(8), 1 + below(8)),
            formatted("move {} to {}", Area::of(from, 1 + below(3), 1 + below(2)), any_cell()),
        };
        // All seven texts are built for each edit and one is run, so adding or reordering a text
        // changes what every seed does from there on.
        const std::string& statement = statements[below(std::size(statements))];
        const BookRun run = run_book(excel, statement + "\ncalc");
        ASSERT_EQ(run.status, ExitStatus::Success) << run.errors;
        // These values come from the calculation of stale cells alone. The calc full that follows
        // computes everything anew, and any difference is a cell that was wrongly left as it was.
        const Operand edited = values();
        // With a cycle, the values depend on where the calculation enters it.
        if (run_book(excel, "calc full").errors.empty() && run.errors.empty())
            ASSERT_TRUE(values() == edited) << edit << ": " << statement;
        else
            run_book(excel, "clear A1:XFD1048576");
    }
}

INSTANTIATE_TEST_SUITE_P(Calculation, RandomEdits, testing::Values(2u, 3u, 7u, 22u, 25u, 48u));

}  // namespace
}  // namespace dravik::host
