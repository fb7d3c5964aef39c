#include "addin/xl/calling_cell.hpp"

#include <gtest/gtest.h>

#include "host/excel.hpp"
#include "host/hosting/violations.hpp"
#include "tests/support/results.hpp"

namespace dravik::addin {
namespace {

using host::Callbacks;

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
