/*
 * Feeds book texts and whole command lines to the host and compares exit status, error text and
 * printed output. The Script tests go through run_book, which names its text test.book in errors
 * and counts lines from 1; where a test passes its own Excel, the workbook stays for later books
 * and for direct checks. The CommandLine tests call run_command_line, mostly by way of
 * run_program, which first puts the book into a file.
 */
#include <filesystem>
#include <fstream>
#include <system_error>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "host/script/command_line.hpp"
#include "tests/host/book_run.hpp"
#include "tests/support/results.hpp"

namespace dravik::host {
namespace {

TEST(Script, ReadsEveryFormOfExpression) {
    // The text opens with a byte order mark and a CRLF line, and its array runs over three lines
    // with a comment between the rows. With Sheet1!A1 at 1, the formula gives 2 + 3 * 4 / 8 = 3.5.
    // b2:a2 is read as A2:B2. KINDS answers one letter for each argument: an omitted one is m,
    // also after the last comma, and the single cell A1:A1 counts as its number, n, while {1}
    // stays an array, A.
    const BookRun run = run_book(
        "\xEF\xBB\xBF# A comment (\r\n"
        R"book(
        A1 = {1, "a "" (b";
              # Between the rows.
              #N/A, -2.5e1}
        sheet It's mine
        A1 = 2 + 3 * -(Sheet1!$A$1 - 5) / 8
        sheet sheet1
        expect 'It''s mine'!A1 = 3.5
        expect B1 starts "a "" ("
        expect b2:a2 = {#N/A, -25}
        expect KINDS(1, , C9, true, "", A2, A1:B1, A1:A1, {1},) = "nm_bteAnAm"
        expect KINDS() = ""
        expect KINDS("{(
                      ))}") = "t"
        expect 1 / 0 = #DIV/0!
        expect B1 + 1 = #VALUE!
        expect 1e308 * 10 = #NUM!
        expect NOTHING(1) = #NAME?
        remember before = A1:B1
        A1 = 1.5
        D1 = @before
        expect A1:B1 <> D1:E1
        expect A1:B1 = @before within 1 / 2
        expect C9 empty)book");
    // The last tolerance is met exactly: A1 is 1.5, the remembered value 1, and 1 / 2 allows a
    // difference of 0.5. D1 receives the remembered pair, not the changed A1.
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(run.output, "13 of 13 expectations held\n");
}

TEST(Script, ReportsEachFailedExpectationAndGoesOn) {
    // Each of these is false for A1 = 1 and B1 = "abc". 1.1 is 0.1 away from 1, more than 0.09;
    // the empty C1 does not equal 0; a row does not equal a column of the same values. B1 > 0
    // fails too, although Excel's own operator ranks a text above a number.
    for (const std::string expectation :
         {"A1 = 2", "A1 = 1.1 within 0.09", "A1 = \"1\"", "A1 <> 1", "A1 < 1", "A1 > 1", "B1 > 0", "A1 empty", "C1 = 0",
          "A1:B1 = {1, \"abd\"}", "A1:B1 = {1; \"abc\"}", "B1 starts \"bc\"", "B1 contains \"d\"", "A1 fails \"\"",
          "#N/A fails \"x\""}) {
        const BookRun run = run_book("A1 = {1, \"abc\"}\nexpect " + expectation + "\nexpect A1 = 1");
        EXPECT_EQ(run.status, ExitStatus::ExpectationFailed) << expectation;
        EXPECT_TRUE(run.errors.starts_with("test.book:2: expect " + expectation + ": ")) << run.errors;
        EXPECT_EQ(run.output, "1 of 2 expectations held\n");
    }
}

TEST(Script, NamesTheLineThatItCannotRead) {
    // Several cases sit just past a limit: XFD is the last column, so XFE1 is no cell, and an
    // array of two rows has no room in row 1048576. The 100,000 open brackets must end in an
    // error, not in an exhausted stack. Book!, Sheet! and events! begin like statements but are
    // looked up as sheets.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"frobnicate", "expected a statement, found 'frobnicate'"},
        {"A1 = F(1,\n2", "expected ')', found nothing"},
        {"A1 = \"open", "a text is not closed"},
        {"A1 = 1 2", "expected the end of the statement, found '2'"},
        {"A1 = {1, 2; 3}", "the rows of an array differ in length"},
        {"A1 = XFE1", "expected a cell, found 'XFE1'"},
        {"A1 = Other!A1", "no sheet is named Other"},
        {"A1 = A1:XFD1048576", "the range A1:XFD1048576 is too large"},
        {"A1 = " + std::string(100'000, '('), "an expression is nested too deeply"},
        {"A1048576 = {1; 2}", "the array does not fit on the sheet"},
        {"expect @price = 1", "nothing is remembered as price"},
        {"insert rows 5:3", "expected rows, as in 3:5 or 3,7"},
        {"delete rows 3:5,4", "the areas overlap, and Excel cannot change an overlapping selection"},
        {"insert columns B,3", "expected columns, as in B:C or B,D"},
        {"calculation by hand", "expected 'automatic', 'manual' or 'semiautomatic', found 'by hand'"},
        {"delete sheet", "a workbook's only sheet cannot be deleted"},
        {"request reset", "the add-in does not export what this request needs"},
        {"Book!C1 = 2", "no sheet is named Book"},
        {"Sheet!C1 = 2", "no sheet is named Sheet"},
        {"events!", "no sheet is named events"},
        {"events maybe", "expected 'on' or 'off', found 'maybe'"},
        {"move A1 to C1 paste last", "expected 'first', found 'last'"},
    };
    for (const auto& [statement, reason] : cases) {
        const BookRun run = run_book("A1 = {1;\n2}\n" + statement);
        EXPECT_EQ(run.status, ExitStatus::Unreadable) << reason;
        EXPECT_EQ(run.errors, "test.book:3: " + reason + "\n");
    }
}

// A statement's word is one only when a blank or the end follows it, so a sheet may be named after any.
TEST(Script, EditsASheetNamedAfterAStatement) {
    for (const std::string word :
         {"clear",     "book",   "sheet",  "rename",   "save",    "copy",        "protect", "unprotect", "hide",
          "move",      "insert", "delete", "close",    "reopen",  "calculation", "calc",    "events",    "timer",
          "companion", "style",  "print",  "remember", "request", "expect",      "macro",   "end"}) {
        // The sheet is created in lower case and referred to with a capital, so the lookup must
        // ignore case.
        std::string capitalised = word;
        capitalised.front() = static_cast<char>(capitalised.front() - 'a' + 'A');
        Excel excel;
        // C1 is 2 and C2 becomes 3; clearing C1 leaves 0 + 1 = 1. The clear statement thus has to
        // act on the named sheet even where that sheet is called clear.
        const BookRun run = run_book(excel, formatted("sheet {0}\nsheet Sheet1\n{1}!C1 = 2\n{0}!C2 = {1}!C1 + 1\n"
                                                      "clear {1}!C1\nexpect {1}!C2 = 1",
                                                      word, capitalised));
        EXPECT_EQ(run.errors, "") << word;
        // One workbook and two sheets show that no reference was carried out as a statement, as
        // book or sheet might have been.
        ASSERT_EQ(excel.workbooks().all().size(), 1) << word;
        ASSERT_EQ(excel.workbook().sheets.size(), 2) << word;
        EXPECT_EQ(excel.sheet().name, "Sheet1") << word;
        // The position is zero-based, row 1 and column 2, which is C2. The formula keeps the sheet
        // name as it was typed, with the capital.
        EXPECT_EQ(excel.workbook().find_sheet(word)->find({1, 2})->formula_text(), formatted("={}!C1 + 1", capitalised))
            << word;
    }
}

// Application.EnableEvents off silences every event; a cut and paste announces the cut first unless told otherwise, by
// the host or by the statement.
TEST(Script, AnnouncesWhatEventsAreOnFor) {
    Excel excel;
    std::vector<std::string> heard;
    const auto connection = excel.objects().application()->advise([&](automation::Event event, auto arguments) {
        // The end of a calculation goes into the same list as the changes, so that their order can
        // be compared.
        if (event == automation::Event::AfterCalculate) heard.emplace_back("calculated");
        if (event != automation::Event::SheetChange) return;
        auto& range = std::get<std::shared_ptr<automation::Object>>(arguments[1]);
        // Row and Column give the first cell of the changed range, counted from 1, so a move of
        // A1:A2 would be heard as R1C1.
        const auto row = range->invoke("Row", automation::CallKind::PropertyGet, {}).value();
        const auto column = range->invoke("Column", automation::CallKind::PropertyGet, {}).value();
        heard.push_back(formatted("R{}C{}", std::get<std::int32_t>(row), std::get<std::int32_t>(column)));
    });
    // Entering A1 gives R1C1, and the next four steps fall silent with events off. The move from
    // C1 to E1 reports the cut, R1C3, before the paste, R1C5; the one from E1 to G1 says paste
    // first and gives R1C7 before R1C5.
    EXPECT_EQ(run_book(excel, R"(A1 = 1 + 1
                                 events off
                                 A2 = 2
                                 clear B1
                                 move A1:A2 to C1
                                 calc
                                 events on
                                 move C1:C2 to E1
                                 move E1:E2 to G1 paste first
                                 calc full)")
                  .errors,
              "");
    EXPECT_EQ(heard, (std::vector<std::string>{"R1C1", "R1C3", "R1C5", "R1C7", "R1C5", "calculated"}));
    heard.clear();
    // Now the host's default is reversed: the plain move from G1 to A1 gives R1C1 before R1C7, and
    // "cut first" overrides it for the move back, which gives the same pair.
    excel.move_order = Excel::MoveOrder::PasteFirst;
    EXPECT_EQ(run_book(excel, "move G1:G2 to A1\nmove A1:A2 to G1 cut first").errors, "");
    EXPECT_EQ(heard, (std::vector<std::string>{"R1C1", "R1C7", "R1C1", "R1C7"}));
}

// Excel delivers no message while a macro runs, whatever the macro does: the add-in's timer does not fire, and no
// engine result arrives until the macro has returned and Excel calculates again. With events off, only the timer's pass
// asks anything of the object model.
TEST(Script, AMacroHearsNeitherTheTimerNorTheEngine) {
    Excel excel;
    must(excel.load(must(Library::beside_program())));
    // B6 holds a price obtained outside a macro. It is the value that B5, with the same formula,
    // has to reach later.
    ASSERT_EQ(run_book(excel, R"(
        D2 = "OIS_USD_SOFR_1Y_Annual_Annual_2_0"
        D3 = "OIS_USD_SOFR_5Y_Annual_Annual_2_0"
        E2 = 0.041
        E3 = 0.038
        B2 = VJ.CONTEXT.CREATE("usd", "2025-03-10", "USD", "SOFR")
        B3 = VJ.CONTEXT.ADD.CURVE(B2, "SOFR", D2:D3, E2:E3)
        B4 = VJ.INSTRUMENT.SWAP("SWAP5Y", B2, "", "", "USD", "SOFR", 10000000, 0.04, 0, "Actual360", "Simple",
                                "Annual", "Annual", "Annual", "2D", "5Y")
        B6 = VJ.EVALUATE(B2, B4, "Value")
        expect B6 > 0)")
                  .errors,
              "");
    const std::string price = "B5 = VJ.EVALUATE(B2, B4, \"Value\")\n";
    // A reference, so that it follows the host's running count; before, in the loop, is a copy to
    // compare it with.
    const std::uint64_t& asked = excel.objects().state().automation_calls;
    // Each text is another way to make Excel calculate or read B5 inside the macro, among them a
    // change of calculation mode and a reopened workbook.
    for (const std::string& calculation :
         {price + "calc", price + "calc full", price + "calc start", price + "print B5", price + "remember it = B5",
          "calculation manual\n" + price + "calculation automatic", "reopen\n" + price + "calc"}) {
        const std::uint64_t before = asked;
        // #N/A is what B5 shows while its result is outstanding. Events go off first, as calls
        // made by event handlers would also raise the count.
        const BookRun macro =
            run_book(excel, "macro\nevents off\n" + calculation + "\nexpect B5 = #N/A\nevents on\nend macro");
        EXPECT_EQ(macro.errors, "") << calculation;
        EXPECT_EQ(asked, before) << calculation;
        // After the macro one calculation brings the price. B5 is then cleared, so that the next
        // round starts without a result.
        EXPECT_EQ(run_book(excel, "calc\nexpect B5 = B6\nclear B5").errors, "") << calculation;
        // The count grows again here, which proves that it would have shown a timer pass during
        // the macro.
        EXPECT_GT(asked, before) << calculation;
    }
}

TEST(Script, RefusesWhatAMacroCannotDo) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"macro\nmacro", "test.book:2: a macro runs already"},
        {"end macro", "test.book:1: no macro runs"},
        {"macro\nend macro\nend macro", "test.book:3: no macro runs"},
        {"end", "test.book:1: expected 'macro', found nothing"},
        {"macro\ntimer", "test.book:2: no timer message arrives while a macro runs"},
        {"macro\nrequest snapshot", "test.book:2: no call of the companion arrives while a macro runs"},
        {"A1 = 1\nmacro\nA2 = A1 + 1\ncalc\n\n", "test.book:5: the file ends inside the macro begun on line 2"},
        {"A1 = 1\nmacro\nA2 = A1 + 1\ncalc\nA3 = {1", "test.book:5: expected '}', found nothing"},
    };
    for (const auto& [text, reason] : cases) {
        // The test holds the Excel itself, so it can look at the workbook after the book has
        // failed.
        Excel excel;
        const BookRun run = run_book(excel, text);
        EXPECT_EQ(run.status, ExitStatus::Unreadable) << text;
        EXPECT_EQ(run.errors, reason + "\n");
        // Excel ends a macro however it returns, and what it did stays done.
        EXPECT_FALSE(excel.runs_macro()) << text;
        // Texts with A2 have calculated it before their error, so 1 + 1 = 2 must still be there.
        if (text.find("A2") != std::string::npos) {
            EXPECT_EQ(excel.value("A2"), Value(2.0)) << text;
        }
    }
}

TEST(Script, PrintsForPeopleAndForPrograms) {
    // C1 wants to spill into C2, where "x" stands in the way, so C1 shows #SPILL! with a message.
    // D1 spills over just its own cell, which D1# still treats as an array.
    const std::string book =
        "A1 = {\"né\", 0.1; TRUE, 120}\nC1 = SEQUENCE(2)\nC2 = \"x\"\nD1 = SEQUENCE(1)\n"
        "print A1:B2 B1 C1 D1# E1 B1:C2 C1:C1";
    EXPECT_EQ(run_book(book).output,
              "A1:B2\n  né    0.1\n  TRUE  120\nB1  0.1\nC1  #SPILL!  the array cannot spill into C1:C2\nD1#  1\nE1\n"
              "B1:C2\n  0.1  #SPILL!  the array cannot spill into C1:C2\n  120  x\n"
              "C1:C1  #SPILL!  the array cannot spill into C1:C2\n");
    // In JSON a single cell is a bare value, while a range is an array of rows even for C1:C1. The
    // messages have the shape of the range, with null where a cell has none, and are left out when
    // there are none at all, as for A1:B2.
    EXPECT_EQ(run_book(book, true).output, R"({"ref":"A1:B2","value":[["né",0.1],[true,120]]}
{"ref":"B1","value":0.1}
{"ref":"C1","value":{"error":"#SPILL!"},"message":"the array cannot spill into C1:C2"}
{"ref":"D1#","value":[[1]]}
{"ref":"E1","value":null}
{"ref":"B1:C2","value":[[0.1,{"error":"#SPILL!"}],[120,"x"]],"messages":[[null,"the array cannot spill into C1:C2"],[null,null]]}
{"ref":"C1:C1","value":[[{"error":"#SPILL!"}]],"messages":[["the array cannot spill into C1:C2"]]}
)");
}

// Runs the command line on a file that holds text, with the file as the last argument. The file
// lies beside the program under one fixed name, so calls must follow one another.
BookRun run_program(std::vector<std::string> arguments, std::string_view text) {
    const std::filesystem::path file = Library::this_program().path() + ".book";
    // The stream is a temporary: it is closed at the end of this statement, and the text is on
    // disk before the run reads it.
    std::ofstream(file) << text;
    arguments.push_back(file.string());
    BookRun run;
    run.status = run_command_line(arguments, run.console(), false);
    std::filesystem::remove(file);
    return run;
}

TEST(CommandLine, RunsTheRealAddIn) {
    // The reply to the request is remembered as @reply, and a dotted path leads into it, a number
    // picking an element of a list. The one diagnostic comes from the failed help call in A1.
    const BookRun run = run_program({"--json", "--no-companion"}, R"(
        A1 = VJ.HELP("VJ.NOTHING")
        calc
        expect A1 fails "VJ.NOTHING"
        request snapshot
        expect @reply.diagnostics.count = 1
        print @reply.diagnostics.0.sheet)");
    EXPECT_EQ(run.status, ExitStatus::Success) << run.errors;
    // The first line holds a measured time that differs from run to run, so only its start is
    // compared, and the end of the output separately.
    EXPECT_TRUE(run.output.starts_with(R"({"calc_ms":)"));
    EXPECT_TRUE(
        run.output.ends_with("}\n"
                             R"({"ref":"@reply.diagnostics.0.sheet","value":"Sheet1"})"
                             "\n"));
}

// Every option that the help names is one that the command line takes, and the help names every option.
TEST(CommandLine, HelpsWithEachOption) {
    // Help succeeds without a FILE and also behind another option.
    BookRun help;
    EXPECT_EQ(run_command_line(std::vector<std::string>{"--json", "--help"}, help.console(), false),
              ExitStatus::Success);
    EXPECT_EQ(help.errors, "");
    const std::vector<std::vector<std::string>> options{{"--json"},
                                                        {"--timeout", "5"},
                                                        {"--no-companion"},
                                                        {"--caller-reference", "internal"},
                                                        {"--sheet-name-reference", "external"},
                                                        {"--paste-first"},
                                                        {"--no-dynamic-arrays"}};
    for (const std::vector<std::string>& option : options) {
        // The line break, the indent and the closing blank tie the match to the option's own
        // entry, not to a mention in another's text.
        EXPECT_NE(help.output.find("\n  " + option.front() + ' '), std::string::npos) << option.front();
        EXPECT_EQ(run_program(option, "").status, ExitStatus::Success) << option.front();
    }
    EXPECT_NE(help.output.find("\n  FILE "), std::string::npos);
    // Counts the entries that begin with two dashes, each search starting one past the last hit.
    // An option in the help but not in the list above makes the count differ from 7 + 1.
    std::size_t named = 0;
    for (std::size_t at = help.output.find("\n  --"); at != std::string::npos; at = help.output.find("\n  --", at + 1))
        ++named;
    EXPECT_EQ(named, options.size() + 1);  // and --help itself
}

TEST(CommandLine, TellsItsFailuresApart) {
    EXPECT_EQ(run_program({}, "expect 1 = 2").status, ExitStatus::ExpectationFailed);
    EXPECT_EQ(run_program({}, "A1 = VJ.VERSION(1)").status, ExitStatus::Unreadable);
    EXPECT_EQ(run_program({"--timeout", "soon"}, "").status, ExitStatus::Unreadable);
    EXPECT_EQ(run_program({"--caller-reference", "sideways"}, "").status, ExitStatus::Unreadable);
    // internal is a word of --caller-reference; for this option only any and external are valid.
    EXPECT_EQ(run_program({"--sheet-name-reference", "internal"}, "").status, ExitStatus::Unreadable);
    EXPECT_EQ(run_program({"--caller-reference", "internal", "--sheet-name-reference", "external", "--paste-first",
                           "--no-dynamic-arrays"},
                          "")
                  .status,
              ExitStatus::Success);
    // The timeout is above 0 and so is accepted, but it runs out before the calculation settles,
    // which has a status of its own.
    EXPECT_EQ(run_program({"--timeout", "1e-12"}, "A1 = 1 + 1\ncalc").status, ExitStatus::Restless);
    // Calls run_command_line directly, since run_program would create a file and add it.
    BookRun run;
    EXPECT_EQ(run_command_line(std::vector<std::string>{"no such file"}, run.console(), false), ExitStatus::Unreadable);
}

// A wrong command line is named before the usage, and a file that cannot be read is given the system's reason.
TEST(CommandLine, SaysWhatIsWrong) {
    // The word after --timeout is taken as its value even when it starts with a dash, so -1 is
    // named as a bad number and not as an unknown option.
    const std::vector<std::pair<std::vector<std::string>, std::string>> wrong{
        {{"--timeout", "abc", "a.book"}, R"(the timeout must be a number of seconds above 0, not "abc")"},
        {{"--timeout", "-1", "a.book"}, R"(the timeout must be a number of seconds above 0, not "-1")"},
        {{"a.book", "--timeout"}, "--timeout needs a value"},
        {{"--bogus", "a.book"}, "unknown option --bogus"},
        {{"--caller-reference", "sideways", "a.book"},
         R"(--caller-reference must be internal or external, not "sideways")"},
        {{"--sheet-name-reference", "internal", "a.book"},
         R"(--sheet-name-reference must be any or external, not "internal")"},
        {{"a.book", "b.book"}, R"(one FILE only, and "b.book" is a second)"},
        {{"--json"}, "no FILE is given"},
    };
    for (const auto& [arguments, message] : wrong) {
        BookRun run;
        EXPECT_EQ(run_command_line(arguments, run.console(), false), ExitStatus::Unreadable) << message;
        // The comparison ends within the usage's first line, so the rest of the usage can change
        // without touching this test.
        EXPECT_TRUE(run.errors.starts_with("dravik-host: " + message + "\nusage: dravik-host [--json]")) << run.errors;
    }

    const std::filesystem::path program = Library::this_program().path();
    // A missing file and a directory, the folder of the program itself, must each give their own
    // reason.
    const std::vector<std::pair<std::string, std::errc>> unreadable{
        {program.string() + ".missing", std::errc::no_such_file_or_directory},
        {program.parent_path().string(), std::errc::is_a_directory},
    };
    for (const auto& [file, reason] : unreadable) {
        BookRun run;
        EXPECT_EQ(run_command_line(std::vector<std::string>{file}, run.console(), false), ExitStatus::Unreadable);
        EXPECT_EQ(run.errors, file + ":0: the file cannot be read: " + std::make_error_code(reason).message() + "\n");
    }
}

}  // namespace
}  // namespace dravik::host
