#include "addin/registry/call_numbering.hpp"

#include <utility>

#include <gtest/gtest.h>

namespace dravik::addin {
namespace {

/// The ordinals of a run of calls of F and G, with "|" before each new evaluation. An "s" is a sweep, and an "o" a call
/// from another cell or the end of a calculation.
std::string numbers(const std::optional<std::string>& formula, std::string_view calls) {
    CallNumbering numbering;
    std::uint64_t sweeps = 0;
    bool follows_own_call = true;
    std::string shown;
    for (const char call : calls) {
        if (call == 's' || call == 'o') {
            sweeps += call == 's';
            follows_own_call = call != 'o';
            continue;
        }
        const FunctionNames function = call == 'F' ? FunctionNames{"vj_f", "VJ.F"} : FunctionNames{"vj_g", "VJ.G"};
        const CallNumber number = numbering.next(function, formula, sweeps, std::exchange(follows_own_call, true));
        shown += (number.begins_evaluation ? "|" : "") + std::to_string(number.ordinal);
    }
    return shown;
}

TEST(CallNumbering, GivesEveryRecalculationTheSameOrdinals) {
    EXPECT_EQ(numbers("=VJ.F(VJ.G())&VJ.F(1)", "GFFGFF"), "|001|001");
    EXPECT_EQ(numbers("=VJ.F(1)&VJ.G()&VJ.F(2)", "FGFFGF"), "|001|001");
    EXPECT_EQ(numbers("=IF(A1,VJ.F(1),VJ.F(2))", "FsFsF"), "|0|0|0");
}

TEST(CallNumbering, CopesWithAFormulaThatDoesNotShowTheCalls) {
    EXPECT_EQ(numbers("=MyLambda(A1)", "FFF"), "|0|0|0");
    EXPECT_EQ(numbers(std::nullopt, "FFFsFF"), "|012|01");
}

TEST(CallNumbering, BeginsAnEvaluationWhereExcelCannotHaveGoneOnWithTheLastOne) {
    // Without a sweep, as without the companion: what tells is that another cell has called, or a calculation ended.
    EXPECT_EQ(numbers(std::nullopt, "FGFoFGFoF"), "|001|001|0");
    EXPECT_EQ(numbers("=VJ.F(VJ.G())&VJ.F(1)", "GFoFGF"), "|00|001");
    // The formula's count still tells where the calls of one cell run on into its next evaluation.
    EXPECT_EQ(numbers("=VJ.F(1)", "FFoFF"), "|0|0|0|0");
}

}  // namespace
}  // namespace dravik::addin
