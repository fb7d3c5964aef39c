#include "addin/xl/calling_cell.hpp"

#include <gtest/gtest.h>

#include "host/excel.hpp"
#include "host/hosting/violations.hpp"
#include "tests/support/results.hpp"

namespace dravik::addin {
namespace {

using host::Callbacks;

// Excel's pages differ on what xlfCaller answers off the active sheet, and on whether xlSheetNm takes the internal
// reference that it answers on the active one. The calling cell is found under every reading, on either sheet.
TEST(CallingCell, IsFoundUnderEveryReadingOfReferences) {
    for (const auto caller_reference : {Callbacks::CallerReference::External, Callbacks::CallerReference::Internal}) {
        for (const auto sheet_name : {Callbacks::SheetNameReference::Any, Callbacks::SheetNameReference::External}) {
            host::Excel excel;
            excel.callbacks().caller_reference = caller_reference;
            excel.callbacks().sheet_name_reference = sheet_name;
            must(excel.enter("C4", "1"));
            must(excel.activate_sheet("Other"));
            must(excel.enter("B2", "2"));
            for (const std::string_view active : {"Sheet1", "Other"}) {
                must(excel.activate_sheet(active));
                for (host::Sheet* sheet :
                     {excel.workbook().find_sheet("Sheet1"), excel.workbook().find_sheet("Other")}) {
                    host::Cell* caller = &sheet->cells.begin()->second;
                    const Callbacks::Scope scope(excel.callbacks(), {Callbacks::Context::Kind::Worksheet, caller});
                    const std::optional<CallingCell> found = calling_cell();
                    ASSERT_TRUE(found) << sheet->name << active;
                    EXPECT_EQ(found->cell, (CellId{sheet->id, caller->position.row, caller->position.column}));
                    EXPECT_EQ(found->qualified_sheet_name, sheet->qualified_name());
                    EXPECT_EQ(excel.callbacks().lent_count(), 0);
                }
            }
        }
    }
    EXPECT_EQ(host::take_violations(), std::vector<std::string>{});
}

// Excel answers #N/A for a formula hidden on a protected sheet as for a cell without one. Only a cell that Excel says
// holds no formula has none; where it cannot say, the formula is unknown. It is asked as a cell's call asks, under the
// refusals that Excel makes there.
TEST(FormulaIn, TellsAHiddenFormulaFromNone) {
    struct Case {
        const char* content;
        bool is_hidden;
        bool is_formula_fails;
        ShownFormula formula;
    };
    const std::vector<Case> cases{
        {"B1*2", false, false, "=B1*2"},           {"B1*2", true, false, UnreadableFormula()},
        {"B1*2", true, true, UnreadableFormula()}, {"5", true, false, NoFormula()},
        {"", false, false, NoFormula()},           {"5", false, true, UnreadableFormula()},
    };
    for (const auto& [content, is_hidden, is_formula_fails, formula] : cases) {
        host::Excel excel;
        must(excel.enter("A1", "B2"));
        if (*content) must(excel.enter("B2", content));
        if (is_hidden) must(excel.hide_formulas(excel.sheet(), host::Area::of({1, 1})));
        excel.protect_sheet(true);
        excel.callbacks().intercept = [&](int function, Callbacks::Operands) {
            return function == xlfIsformula && is_formula_fails ? std::optional(xlretFailed) : std::nullopt;
        };
        host::Cell* caller = excel.sheet().find({0, 0});
        const Callbacks::Scope scope(excel.callbacks(), {Callbacks::Context::Kind::Worksheet, caller});
        EXPECT_EQ(formula_in({excel.sheet().id, 1, 1}), formula) << content << is_hidden << is_formula_fails;
        EXPECT_EQ(excel.callbacks().lent_count(), 0);
    }
    EXPECT_EQ(host::take_violations(), std::vector<std::string>{});
}

}  // namespace
}  // namespace dravik::addin
