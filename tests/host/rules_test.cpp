#include <functional>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/host/book_run.hpp"
#include "tests/support/results.hpp"

// This program is its own add-in, which does on opening whatever a test gives it to do.
namespace dravik::host {

DRAVIK_HOST_EXPORT int MdCallBack12(int function, int operand_count, XLOPER12** operands, XLOPER12* result);

namespace {

std::function<void()> on_open;
int freed_answers = 0;

XLOPER12 call_back(int function, std::vector<Operand> operands = {}) {
    std::vector<OwnedXloper> owned(operands.begin(), operands.end());
    std::vector<XLOPER12*> pointers;
    for (OwnedXloper& operand : owned)
        pointers.push_back(&operand.get());
    XLOPER12 result{{}, xltypeNil};
    MdCallBack12(function, static_cast<int>(pointers.size()), pointers.data(), &result);
    return result;
}

void give_back(XLOPER12 value) {
    XLOPER12* operand = &value;
    MdCallBack12(xlFree, 1, &operand, nullptr);
}

bool registers(const char* procedure, const std::string& argument_names = "number") {
    return call_back(xlfRegister, {Library::this_program().path(), procedure, "QQ", "ECHO", argument_names}).xltype ==
           xltypeNum;
}

}  // namespace

DRAVIK_HOST_EXPORT int xlAutoOpen() {
    on_open();
    return 1;
}

DRAVIK_HOST_EXPORT int xlAutoClose() {
    return 1;
}

DRAVIK_HOST_EXPORT void xlAutoFree12(XLOPER12* answer) {
    delete answer;
    ++freed_answers;
}

/// Answers a value whose type word is its argument.
DRAVIK_HOST_EXPORT XLOPER12* echo_type(const XLOPER12* type) {
    return new XLOPER12{{.array = {}}, static_cast<std::uint32_t>(type->val.num) | xlbitDLLFree};
}

/// Answers an array of an empty and a missing value.
DRAVIK_HOST_EXPORT XLOPER12* empty_pair(const XLOPER12*) {
    static XLOPER12 cells[]{{{}, xltypeNil}, {{}, xltypeMissing}};
    return new XLOPER12{{.array = {cells, 1, 2}}, xltypeMulti | xlbitDLLFree};
}

/// Answers the return code of the callback whose number is its argument, asked about A1: GET.CELL whether it holds a
/// formula, any other what it takes of the reference.
DRAVIK_HOST_EXPORT XLOPER12* callback_code(const XLOPER12* function) {
    const auto number = static_cast<int>(function->val.num);
    XLOPER12 formula_type{{.num = 48}, xltypeNum};
    XLOPER12 cell{{.sref = {1, {0, 0, 0, 0}}}, xltypeSRef};
    XLOPER12* operands[]{&formula_type, &cell};
    XLOPER12 result{{}, xltypeNil};
    const bool asks_type = number == xlfGetCell;
    const int code = MdCallBack12(number, asks_type ? 2 : 1, operands + (asks_type ? 0 : 1), &result);
    if (code == xlretSuccess) give_back(result);
    return new XLOPER12{{.num = static_cast<double>(code)}, xltypeNum | xlbitDLLFree};
}

/// Answers the type of what xlfCaller answers.
DRAVIK_HOST_EXPORT XLOPER12* caller_type(const XLOPER12*) {
    XLOPER12 caller{{}, xltypeNil};
    MdCallBack12(xlfCaller, 0, nullptr, &caller);
    const auto type = static_cast<double>(base_type(caller));
    give_back(caller);
    return new XLOPER12{{.num = type}, xltypeNum | xlbitDLLFree};
}

namespace {

TEST(Rules, EveryBreachIsNoticed) {
    Excel* host = nullptr;
    std::shared_ptr<automation::Object> kept;
    const std::vector<std::pair<std::function<void()>, std::string>> cases{
        {[] { give_back(call_back(xlGetName)); }, ""},
        {[] { call_back(xlGetName); }, "values without xlFree: 1"},
        {[] { give_back(OwnedXloper(Value("mine")).get()); }, "freed already, or not Excel's"},
        {[] {
             const XLOPER12 name = call_back(xlGetName);
             give_back(name), give_back(name);
         },
         "freed already"},
        {[] { std::thread([] { call_back(xlfCaller); }).join(); }, "callback 89 from a thread"},
        {[&] {
             const XLOPER12 name = call_back(xlGetName);
             host->callbacks().intercept = [](int, Callbacks::Operands) { return std::optional(xlretAbort); };
             call_back(xlfCaller);
             host->callbacks().intercept = nullptr;
             give_back(name);
             call_back(xlfCaller);
         },
         "callback 89 from an add-in that Excel has answered xlretAbort"},
        {[] { registers("echo_type"); }, "functions registered: 1"},
        {[] {
             call_back(xlfRegister, {Library::this_program().path(), "echo_type", "QQ", "ECHO", "number", "", "", "",
                                     "", "Echoes", "The number"});
         },
         "ECHO is registered without an empty text after its argument helps"},
        {[&] { kept = host->objects().application(); }, "automation references and event connections: 1"},
        {[&] { std::thread([&] { (void)host->objects().window()->invoke("Application", {}, {}); }).join(); },
         "Application from a thread"},
    };
    for (const auto& [misdeed, complaint] : cases) {
        Excel excel;
        host = &excel;
        on_open = misdeed;
        must(excel.load(Library::this_program()));
        excel.unload();
        const std::vector<std::string> violations = take_violations();
        ASSERT_EQ(violations.empty(), complaint.empty()) << complaint;
        EXPECT_TRUE(complaint.empty() || violations.front().find(complaint) != std::string::npos) << violations.front();
    }
}

TEST(Rules, ACallbackOutOfPlaceEndsTheRun) {
    Excel excel;
    excel.define("REGISTER", [](auto) { return Value(registers("echo_type")); });
    const BookRun from_cell = run_book(excel, "A1 = REGISTER()\ncalc");
    EXPECT_EQ(from_cell.status, ExitStatus::RulesBroken);
    EXPECT_EQ(from_cell.errors,
              "test.book:2: the add-in broke the host's rules: callback 149 from a worksheet function\n");

    const auto connection = excel.objects().application()->advise([](auto, auto) { call_back(xlfCaller); });
    EXPECT_EQ(run_book(excel, "A1 = 1").status, ExitStatus::RulesBroken);
}

// A worksheet function may make no automation call: Excel is calculating, and a call that changes a sheet fails there.
TEST(Rules, AWorksheetFunctionMakesNoAutomationCall) {
    Excel excel;
    excel.define("READY", [&](auto) {
        const auto ready = excel.objects().application()->invoke("Ready", automation::CallKind::PropertyGet, {});
        return Value(ready.has_value());
    });
    EXPECT_EQ(run_book(excel, "expect READY() = TRUE").errors, "");
    const BookRun from_cell = run_book(excel, "A1 = READY()\ncalc");
    EXPECT_EQ(from_cell.status, ExitStatus::RulesBroken);
    EXPECT_EQ(from_cell.errors,
              "test.book:2: the add-in broke the host's rules: automation call of Ready from a worksheet function\n");
}

void register_callback_codes() {
    on_open = [] {
        for (const auto& [name, type_text] : {std::pair{"CODE", "QQ"}, std::pair{"SAFECODE", "QQ$"}})
            EXPECT_EQ(
                call_back(xlfRegister, {Library::this_program().path(), "callback_code", type_text, name, "f"}).xltype,
                xltypeNum);
    };
}

// Excel refuses to a function registered thread-safe every callback that it does not count as thread-safe, without
// breach of its rules.
TEST(Rules, RefusesWhatExcelRefusesAFunctionsCall) {
    register_callback_codes();
    Excel excel;
    must(excel.load(Library::this_program()));
    EXPECT_FALSE(excel.functions().registrations().front().is_thread_safe);
    EXPECT_TRUE(excel.functions().registrations().back().is_thread_safe);
    // A command keeps GET.CELL, and a thread-safe function what is thread-safe, the cell's own formula among it.
    EXPECT_EQ(run_book(excel, formatted("expect CODE({}) = 0", xlfGetCell)).errors, "");
    for (const int thread_safe : {xlfFormulatext, xlfIsformula, xlSheetNm}) {
        const BookRun run = run_book(excel, formatted("B1 = SAFECODE({})\nexpect B1 = 0", thread_safe));
        EXPECT_EQ(run.errors, "") << thread_safe;
    }
    for (const int unsafe : {xlfCaller, xlGetName}) {
        const BookRun run = run_book(excel, formatted("B1 = CODE({0})\nB2 = SAFECODE({0})\nexpect B1:B2 = {{0; {1}}}",
                                                      unsafe, xlretNotThreadSafe));
        EXPECT_EQ(run.errors, "") << unsafe;
    }
    // ISNONTEXT and DB tell nothing of cells or Excel, and the stand-in, which has no worksheet functions of its own,
    // fails them as any other that it lacks.
    for (const int ordinary : {190, 247}) {
        const BookRun run = run_book(excel, formatted("B1 = CODE({})\nexpect B1 = {}", ordinary, xlretFailed));
        EXPECT_EQ(run.errors, "") << ordinary;
    }
}

// A function registered without `#`, as all of the add-in's are, may ask none of the XLM functions that tell about
// cells, sheets or Excel, thread-safe or not.
TEST(Rules, AWorksheetFunctionAsksNoInformationFunction) {
    register_callback_codes();
    for (const int information :
         {106, 107, 145, 160, 182, 185, 186, 187, 188, 191, 242, 246, 258, 259, 268, 335, 339, 340, 341}) {
        for (const std::string_view function : {"CODE", "SAFECODE"}) {
            Excel excel;
            must(excel.load(Library::this_program()));
            const BookRun run = run_book(excel, formatted("B1 = {}({})\ncalc", function, information));
            EXPECT_EQ(run.status, ExitStatus::RulesBroken) << function << information;
            EXPECT_EQ(
                run.errors,
                formatted("test.book:2: the add-in broke the host's rules: callback {} from a worksheet function\n",
                          information))
                << function;
        }
    }
}

// Excel's pages differ on what xlfCaller answers for a cell on a sheet other than the active one; on the active one it
// is an internal reference either way.
TEST(Rules, AnswersTheCallerEitherWayOffTheActiveSheet) {
    on_open = [] {
        EXPECT_EQ(
            call_back(xlfRegister, {Library::this_program().path(), "caller_type", "QQ", "CALLER.TYPE", "x"}).xltype,
            xltypeNum);
    };
    for (const auto& [kind, elsewhere] : {std::pair{Callbacks::CallerReference::External, xltypeRef},
                                          std::pair{Callbacks::CallerReference::Internal, xltypeSRef}}) {
        Excel excel;
        must(excel.load(Library::this_program()));
        excel.callbacks().caller_reference = kind;
        const BookRun run = run_book(excel, formatted("A1 = CALLER.TYPE()\nsheet Other\nA1 = CALLER.TYPE()\n"
                                                      "expect Sheet1!A1 = {}\nexpect A1 = {}",
                                                      elsewhere, xltypeSRef));
        EXPECT_EQ(run.errors, "");
    }
}

// Excel's own page on xlSheetNm takes an internal reference, its page on worksheet references wants an external one;
// xlCoerce makes the one of the other, on the sheet being calculated, under either reading.
TEST(Rules, NamesTheSheetOfAnInternalReferenceUnderOneReadingAndCoercesItUnderEither) {
    for (const auto reading : {Callbacks::SheetNameReference::Any, Callbacks::SheetNameReference::External}) {
        Excel excel;
        excel.callbacks().sheet_name_reference = reading;
        must(excel.activate_sheet("Other"));
        must(excel.enter("B2", "1"));
        Sheet& other = excel.sheet();
        must(excel.activate_sheet("Sheet1"));
        const Callbacks::Scope scope(excel.callbacks(), {Callbacks::Context::Kind::Worksheet, &other.cells.at({1, 1})});
        XLOPER12 internal{{.sref = {1, {1, 1, 1, 1}}}, xltypeSRef};
        XLOPER12 external_type{{.w = static_cast<std::int32_t>(xltypeRef)}, xltypeInt};
        XLOPER12* operands[]{&internal, &external_type};
        XLOPER12 name{{}, xltypeNil};
        const int named = MdCallBack12(xlSheetNm, 1, operands, &name);
        EXPECT_EQ(named, reading == Callbacks::SheetNameReference::Any ? xlretSuccess : xlretFailed);
        if (named == xlretSuccess) {
            EXPECT_EQ(read_text(name), other.qualified_name());
            give_back(name);
        }

        XLOPER12 external{{}, xltypeNil};
        ASSERT_EQ(MdCallBack12(xlCoerce, 2, operands, &external), xlretSuccess);
        ASSERT_EQ(base_type(external), xltypeRef);
        EXPECT_EQ(external.val.mref.idSheet, other.id);
        EXPECT_EQ(external.val.mref.lpmref->reftbl[0].rwFirst, 1);
        XLOPER12* external_operand = &external;
        ASSERT_EQ(MdCallBack12(xlSheetNm, 1, &external_operand, &name), xlretSuccess);
        EXPECT_EQ(read_text(name), other.qualified_name());
        give_back(name);
        give_back(external);
        EXPECT_EQ(excel.callbacks().lent_count(), 0U);
    }
}

TEST(Rules, RegistersOnlyWhatExcelWouldAndFreesEveryAnswer) {
    on_open = [] {
        EXPECT_FALSE(registers("not_exported"));
        EXPECT_FALSE(registers("echo_type", std::string(256, 'x')));
        EXPECT_TRUE(registers("echo_type", std::string(255, 'x')));
    };
    Excel excel;
    must(excel.load(Library::this_program()));
    const int freed_before = freed_answers;
    EXPECT_EQ(run_book(excel, formatted("expect ECHO({}) = 0", xltypeInt)).errors, "");
    for (const std::uint32_t without_content : {xltypeStr, xltypeMulti, xltypeRef})
        EXPECT_EQ(run_book(excel, formatted("print ECHO({})", without_content)).status, ExitStatus::RulesBroken);
    EXPECT_EQ(freed_answers - freed_before, 4);
}

TEST(Rules, ShowsAnEmptyAnswerAsZeroAsExcelDoes) {
    on_open = [] {
        EXPECT_TRUE(registers("echo_type"));
        EXPECT_EQ(call_back(xlfRegister, {Library::this_program().path(), "empty_pair", "QQ", "PAIR", "number"}).xltype,
                  xltypeNum);
    };
    Excel excel;
    must(excel.load(Library::this_program()));
    const std::string book =
        formatted("A1 = ECHO({})\nA2 = ECHO({})\nA3 = PAIR(1)\nexpect A1:A2 = {{0; 0}}\nexpect A3:B3 = {{0, 0}}",
                  xltypeNil, xltypeMissing);
    EXPECT_EQ(run_book(excel, book).errors, "");
}

}  // namespace
}  // namespace dravik::host
