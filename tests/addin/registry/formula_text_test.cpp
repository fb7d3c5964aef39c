#include "addin/registry/formula_text.hpp"

#include <utility>

#include <gtest/gtest.h>

namespace dravik::addin {
namespace {

TEST(FormulaText, IsTheSameHoweverExcelReportsIt) {
    for (const char* formula : {"=VJ.CURVE.DISCOUNT(A1)", " =@vj.Curve.Discount(a1)\n", "=_xll.VJ.CURVE.DISCOUNT(A1)",
                                "=@_XLL.VJ.CURVE.DISCOUNT(A1)", "{=VJ.CURVE.DISCOUNT(A1)}"})
        EXPECT_EQ(normalize_formula_text(formula), "=vj.curve.discount(a1)") << formula;
}

TEST(FormulaText, KeepsWhatMakesADifference) {
    for (const auto& [formula, normal] : {
             std::pair{"=F(@A1:B2, _xll.OTHER(), @_xll.OTHER())", "=f(@a1:b2, _xll.other(), @_xll.other())"},
             std::pair{R"(=F("A ""@VJ."" 'B", 'It''s "C'!D1))", R"(=f("A ""@VJ."" 'B", 'It''s "C'!d1))"},
             std::pair{R"(=F("Never Closed)", R"(=f("Never Closed)"},
             std::pair{"=F(A1)+{1,2}", "=f(a1)+{1,2}"},
             std::pair{"{{1}}", "{1}"},
             std::pair{"{", "{"},
         })
        EXPECT_EQ(normalize_formula_text(formula), normal);
}

TEST(FormulaText, CountsCallsOutsideQuotes) {
    for (const auto& [formula, calls] : {
             std::pair{"=vj.context.quote\u00A0 (A1)+@_xll.VJ.CONTEXT.QUOTE(B1)", 2U},
             std::pair{R"(=VJ.CONTEXT.QUOTE("a""VJ.CONTEXT.QUOTE(", 'VJ.CONTEXT.QUOTE('!A1))", 1U},
             std::pair{"=VJ.CONTEXT.QUOTE.LEVEL(A1)", 0U},
             std::pair{R"(="VJ.CONTEXT.QUOTE(A1))", 0U},
         })
        EXPECT_EQ(count_calls(formula, "VJ.CONTEXT.QUOTE"), calls) << formula;
}

TEST(FormulaText, CallsOurFunctionsOnlyOutsideQuotes) {
    for (const auto& [formula, calls] : {
             std::pair{"=R[-1]C*VJ.CURVE.DISCOUNT(Market!R1C2)", true},
             std::pair{"=1+@_xll.vj.version()", true},
             std::pair{R"x(="VJ.VERSION()"&'VJ. sheet'!A1)x", false},
             std::pair{"=SUM(A1:A3)", false},
             std::pair{"", false},
         })
        EXPECT_EQ(calls_our_functions(formula), calls) << formula;
}

}  // namespace
}  // namespace dravik::addin
