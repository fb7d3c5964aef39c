#include "addin/lifecycle/sought_cells.hpp"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "addin/lifecycle/excel_objects.hpp"
#include "addin/registry/formula_text.hpp"
#include "tests/addin/lifecycle/following.hpp"
#include "tests/support/results.hpp"

namespace dravik::addin::lifecycle_tests {
namespace {

// A cell sought on another sheet is found where Excel shows its handle, as long as that is one place only, which holds
// a formula of ours and no tracked cell: a handle at two places, as after a copy, tells neither apart.
TEST_F(Following, FindsASoughtCellOnlyWhereItsHandleIsShownAtOnePlaceThatHoldsAFormulaOfOursAndNoTrackedCell) {
    const struct {
        const char* name;
        bool forgets_the_cell;
        bool clears_the_cell;
        bool copies_the_handle;
        bool is_sought_by_handle;
        bool is_found;
    } cases[] = {
        {"at one place", true, false, false, true, true},
        {"at a tracked place", false, false, false, true, false},
        {"at two places", true, false, true, true, false},
        {"in a constant", false, true, true, true, false},
        {"sought without a handle", true, false, false, false, false},
    };
    KnownFormulaProperties known;
    SoughtCells sought_cells(workbooks, known);
    int number = 0;
    for (const auto& [name, forgets, clears, copies, by_handle, is_found] : cases) {
        must(excel.activate_sheet(formatted("S{}", ++number)));
        const CellId b2{excel.sheet().id, 1, 1};
        must(excel.enter("B2", "VJ.INPUT(1)"));
        calculate();
        WorkbookRegistry* registry = workbooks.registries().find(1);
        ASSERT_NE(registry, nullptr);
        const std::optional<std::string> handle = registry->cells().shown_handle(b2);
        ASSERT_TRUE(handle) << name;
        const std::string formula = registry->cells().last_formula(b2).value();
        // Excel's search starts after the used range's first cell, so it finds the copy only when it looks again.
        if (copies) must(excel.enter("A1", formatted("\"{}\"", *handle)));
        if (clears) must(excel.clear("B2"));
        if (forgets) registry->forget_cell(b2);

        const MovingCell sought{{excel.sheet().id + 100, 1, 1},
                                formula,
                                formula_shape(formula),
                                by_handle ? handle : std::nullopt,
                                Unsettled::Gone};
        const auto worksheets =
            must(recorded_worksheets(find_excel_application().value(), workbooks.table().entries().front()));
        const std::vector<Candidate> found = must(sought_cells.places_showing(
            1, worksheets.at(excel.sheet().id), excel.sheet().id, std::span(&sought, 1), false));
        if (!is_found) {
            EXPECT_TRUE(found.empty()) << name;
            continue;
        }
        ASSERT_EQ(found.size(), 1U) << name;
        EXPECT_EQ(found[0].place, b2) << name;
        EXPECT_EQ(found[0].handle, handle) << name;
        EXPECT_EQ(found[0].shape, formula_shape(formula)) << name;
    }
}

}  // namespace
}  // namespace dravik::addin::lifecycle_tests
