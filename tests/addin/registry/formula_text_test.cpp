/*
 * Feeds formulas in the spellings that Excel may use to four functions: one reduces the text to a
 * normal form, two look for calls of named functions, and one yields a shape to compare. Text in
 * quotes runs through the cases: it keeps its case, it is not searched for calls, and a string
 * sets one shape apart from another.
 */
#include "addin/registry/formula_text.hpp"

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace dravik::addin {
namespace {

TEST(FormulaText, IsTheSameHoweverExcelReportsIt) {
    for (const char* formula : {"=VJ.CURVE.DISCOUNT(A1)", " =@vj.Curve.Discount(a1)\n", "=_xll.VJ.CURVE.DISCOUNT(A1)",
                                "=@_XLL.VJ.CURVE.DISCOUNT(A1)", "{=VJ.CURVE.DISCOUNT(A1)}"})
        EXPECT_EQ(normalize_formula_text(formula), "=vj.curve.discount(a1)") << formula;
}

TEST(FormulaText, KeepsWhatMakesADifference) {
    // Only the @ and _xll. right after the equals sign go, so those on arguments stay. A doubled
    // quote does not end a string, and a string never closed runs to the end with its case kept.
    // One pair of outer braces goes, {{1}} leaving {1}, but a lone { is no pair.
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
    // Spaces, a no-break one too, may stand between the name and its parenthesis. In the second
    // formula only the first of three mentions counts, as the others are in a string and in a
    // sheet name.
    for (const auto& [formula, calls] : {
             std::pair{"=vj.context.quote\u00A0 (A1)+@_xll.VJ.CONTEXT.QUOTE(B1)", 2U},
             std::pair{R"(=VJ.CONTEXT.QUOTE("a""VJ.CONTEXT.QUOTE(", 'VJ.CONTEXT.QUOTE('!A1))", 1U},
             std::pair{"=VJ.CONTEXT.QUOTE.LEVEL(A1)", 0U},
             std::pair{R"(="VJ.CONTEXT.QUOTE(A1))", 0U},
         })
        EXPECT_EQ(count_calls(formula, "VJ.CONTEXT.QUOTE"), calls) << formula;
}

TEST(FormulaText, CallsAFunctionOfTheListOnlyOutsideQuotes) {
    const std::vector<std::string> definers{"VJ.CONTEXT.CREATE", "VJ.CONTEXT.FROM.SNAPSHOT"};
    // A listed name counts only as a whole, so CREATE.X is no call of CREATE.
    for (const auto& [formula, calls] : {
             std::pair{"=R[-1]C*VJ.CONTEXT.CREATE(Market!R1C2)", true},
             std::pair{"=1+@_xll.vj.context.from.snapshot(A1)", true},
             std::pair{"=VJ.VERSION()", false},
             std::pair{"=VJ.CONTEXT.CREATE.X(A1)", false},
             std::pair{R"x(="VJ.CONTEXT.CREATE()"&'VJ.CONTEXT.CREATE('!A1)x", false},
             std::pair{"", false},
         })
        EXPECT_EQ(calls_any_of(formula, definers), calls) << formula;
}

TEST(FormulaText, KeepsItsShapeWhenExcelMovesOrRewritesIt) {
    // Each group is one formula as Excel may show it: in B2 and in B3 after a row is inserted above, in R1C1 style,
    // with the sheet that it reads renamed, and given as an array formula.
    const std::vector<std::vector<std::string_view>> groups{
        {R"(=VJ.CONTEXT.CREATE("usd", Inputs!B1, "USD", "SOFR"))",
         R"(=VJ.CONTEXT.CREATE("usd", Market!B2, "USD", "SOFR"))", R"(=vj.context.create("usd",R1C2,"USD","SOFR"))",
         R"(=@_xll.VJ.CONTEXT.CREATE("usd", 'My Inputs'!$B$1, "USD", "SOFR"))"},
        {"=VJ.CONTEXT.EVALUATION.DATE(C2)", "=VJ.CONTEXT.EVALUATION.DATE(R[-1]C)",
         "{=VJ.CONTEXT.EVALUATION.DATE(#REF!)}", "=VJ.CONTEXT.EVALUATION.DATE(J1#)"},
        {"=VJ.CURVE.DISCOUNT(A1, \"2030-03-12\")*2 - B1:B2",
         "=VJ.CURVE.DISCOUNT(RC[-1],\"2030-03-12\")*3-R[-1]C[-2]:RC[-2]",
         "=VJ.CURVE.DISCOUNT(Table1[[#This Row],[Curve]], \"2030-03-12\")*R1C1-D:D"},
        {R"(=VJ.CONTEXT.CREATE("eur", Inputs!B1, "EUR", "ESTR"))"},
        {"=VJ.VERSION()"},
    };
    // Matching the first formula of its own group and of no other is enough, since equality then
    // holds throughout the group. Numbers and references count alike: *2, *3 and *R1C1 share a
    // shape, while "usd" and "eur" do not.
    for (std::size_t group = 0; group < groups.size(); ++group)
        for (const std::string_view formula : groups[group])
            for (std::size_t other = 0; other < groups.size(); ++other)
                EXPECT_EQ(formula_shape(formula) == formula_shape(groups[other].front()), group == other)
                    << formula << " against " << groups[other].front();
}

}  // namespace
}  // namespace dravik::addin
