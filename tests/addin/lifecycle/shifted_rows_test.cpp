#include "addin/lifecycle/shifted_rows.hpp"

#include <cstdint>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "tests/addin/lifecycle/following.hpp"
#include "tests/support/results.hpp"

namespace dravik::addin::lifecycle_tests {
namespace {

// The cells that a row deleted unheard moves are moved a share at a pass, each pass moving no cell onto another's
// place; what Excel shows at each place then tells the cell that the registry tracks there. A cell written meanwhile
// may stand where one is still to go: the passes then follow the sheet afresh, as it stands.
TEST_F(Following, MovesTheCellsThatRowsMovedAShareAPass) {
    constexpr int rows = 5'000;
    for (const bool written_meanwhile : {false, true}) {
        SCOPED_TRACE(written_meanwhile ? "a cell written between passes" : "at rest between passes");
        must(excel.activate_sheet(written_meanwhile ? "Written" : "AtRest"));
        for (int row = 1; row <= rows; ++row)
            must(excel.enter(formatted("A{}", row), formatted("VJ.INPUT({})", row)));
        calculate();
        for (int pass = 0; pass < 3; ++pass)
            excel.tick();
        const WorkbookRegistry* registry = workbooks.registries().find(1);
        ASSERT_NE(registry, nullptr);
        const SheetId sheet = excel.sheet().id;
        const auto tracks_what_excel_shows = [&] {
            for (int row = 1; row < rows; ++row) {
                const std::optional<std::string> handle = registry->shown_handle({sheet, row - 1, 0});
                if (!handle || host::Value(*handle) != excel.value(formatted("A{}", row))) return false;
            }
            return !registry->tracks({sheet, rows - 1, 0});
        };

        excel.set_calculation(host::Calculation::Manual);
        excel.enable_events(false);
        must(excel.remove(host::Band{Axis::Rows, 99, 1}));
        // The pass that finds the rows moved, and the one that makes the first share.
        auto& model = excel.objects().state();
        for (int pass = 0; pass < 2; ++pass) {
            const std::uint64_t before = model.formulas_read;
            excel.tick();
            EXPECT_LE(model.formulas_read - before, most_cells_moved_at_a_pass);
        }
        EXPECT_FALSE(tracks_what_excel_shows());
        // By hand, over the cell that the share moved up to, the place where the next cell is to go.
        if (written_meanwhile) {
            excel.enable_events(true);
            must(excel.enter(formatted("A{}", 100 + most_cells_moved_at_a_pass), "VJ.INPUT(0)"));
            must(excel.calculate_without_pulse());
            // The cell written is never taken for the one that was to go there.
            excel.tick();
            const std::string written = formatted("A{}", 100 + most_cells_moved_at_a_pass);
            const std::optional<std::string> handle =
                registry->shown_handle({sheet, 99 + static_cast<std::int32_t>(most_cells_moved_at_a_pass), 0});
            EXPECT_TRUE(handle && host::Value(*handle) == excel.value(written));
        }
        // The shares left, and a pass that finds the sheet afresh where a cell was written.
        const int shares = static_cast<int>((rows - 100) / most_cells_moved_at_a_pass);
        for (int pass = 0; pass < shares + 1; ++pass)
            excel.tick();
        EXPECT_TRUE(tracks_what_excel_shows());
        excel.enable_events(true);
        excel.set_calculation(host::Calculation::Automatic);
    }
}

}  // namespace
}  // namespace dravik::addin::lifecycle_tests
