#include "addin/lifecycle/unknown_formulas.hpp"

#include <map>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "tests/addin/lifecycle/following.hpp"
#include "tests/support/results.hpp"

namespace dravik::addin::lifecycle_tests {
namespace {

// Cells that have called only while their formulas were hidden: one cleared since, unheard, and two whose formula
// Excel cannot say, for it has no dynamic arrays and, here, no FormulaLocal either. Each is read once, and each
// property that Excel does not know is asked once, not at every pass and calculation.
TEST_F(Following, ReadsACellWhoseFormulaItCannotLearnOnlyOnce) {
    excel.objects().state().has_dynamic_arrays = false;
    must(excel.enter({{"B2", "VJ.INPUT(1)"}, {"B3", "VJ.INPUT(2)"}, {"B4", "VJ.INPUT(3)"}}));
    must(excel.hide_formulas(excel.sheet(), host::Area::of({1, 1}, 3, 1)));
    excel.protect_sheet(true);
    excel.enable_events(false);
    must(excel.calculate_without_pulse());
    excel.protect_sheet(false);
    must(excel.clear("B3"));
    excel.protect_sheet(true);
    excel.enable_events(true);
    ASSERT_EQ(workbooks.registries().find(1)->cells().cells_of_unknown_formula().size(), 3U);

    std::map<std::string, int, std::less<>> calls;
    excel.objects().state().intercept = [&](std::string_view member) {
        ++calls[std::string(member)];
        return member == "FormulaLocal" ? std::optional(Status::UnknownName) : std::nullopt;
    };
    excel.tick();
    EXPECT_EQ(calls["HasFormula"], 3);
    EXPECT_EQ(calls["Formula2Local"], 1);
    EXPECT_EQ(calls["FormulaLocal"], 1);
    calls.clear();
    excel.tick();
    excel.mark_all_dirty();
    calculate();
    EXPECT_EQ(calls["HasFormula"], 0);
    excel.objects().state().intercept = nullptr;
}

}  // namespace
}  // namespace dravik::addin::lifecycle_tests
