#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "addin/lifecycle/lifecycle.hpp"
#include "addin/lifecycle/unheard_changes.hpp"
#include "tests/addin/registry/sample_objects.hpp"
#include "tests/addin/workbooks/note_functions.hpp"
#include "tests/support/results.hpp"

// The fixture of the tests of the timer, the scan and the events against the stand-in for Excel: on Windows, through
// its windows and real COM. Its namespace has a name, since the tests of one suite must share one fixture class, and an
// unnamed namespace would give each file its own.
namespace dravik::addin::lifecycle_tests {

using automation::Event;
using automation::Status;
using Axis = host::Band::Axis;
using Values = std::vector<int>;

struct Engine : WorksheetObserver {
    bool sweeps_registries() const override { return is_attached; }
    void on_workbook_released(WorkbookId id, Leftovers&) override { released.push_back(id); }
    void on_calculated() override { ++calculations; }
    void on_worksheet_edited() override { ++edits; }
    void on_cell_forgotten(const CellId& cell) override {
        if (is_broken) throw std::runtime_error("a fault in the engine");
        forgotten.push_back(cell);
        std::erase(untaken, cell);
    }
    std::vector<CellId> cells_with_untaken_results(std::size_t most) const override {
        return {untaken.begin(), untaken.begin() + static_cast<std::ptrdiff_t>(std::min(most, untaken.size()))};
    }

    std::vector<WorkbookId> released;
    /// Each cell whose jobs the engine was told to drop.
    std::vector<CellId> forgotten;
    /// The cells whose results wait for them, until their jobs are dropped.
    std::vector<CellId> untaken;
    int calculations = 0;
    int edits = 0;
    bool is_broken = false;
    bool is_attached = false;
};

class Following : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(excel.desktop().shows_worksheet());
        define_note_functions(excel, workbooks);
        start();
    }

    void TearDown() override {
        lifecycle.stop();
        EXPECT_FALSE(excel.desktop().has_timer());
        EXPECT_EQ(excel.objects().reference_count(), 0U);
        EXPECT_EQ(host::take_violations(), std::vector<std::string>{});
    }

    void start() {
        ASSERT_TRUE(lifecycle.start());
        excel.tick();
    }

    /// Enters VJ.INPUT(value) down column B from B2, and calculates.
    void enter_inputs(const Values& values) {
        for (std::size_t i = 0; i < values.size(); ++i)
            must(excel.enter(formatted("B{}", i + 2), formatted("VJ.INPUT({})", values[i])));
        calculate();
    }

    void calculate() { must(excel.calculate()); }

    /// Enters that many lines from row 1, each a note named by its row in A and its reader in B, and calculates them
    /// at rest; then, for a macro to play, sets manual mode and turns events off. Gives the registry.
    const WorkbookRegistry* enter_lines_of_notes_for_a_macro(int lines) {
        for (int row = 1; row <= lines; ++row) {
            must(excel.enter(formatted("A{}", row), formatted("VJ.NOTE(\"n{}\", {})", row, row)));
            must(excel.enter(formatted("B{}", row), formatted("VJ.READ(A{})", row)));
        }
        const WorkbookRegistry* registry = calculate_at_rest();
        excel.set_calculation(host::Calculation::Manual);
        excel.enable_events(false);
        return registry;
    }

    /// Ends the macro that `enter_lines_of_notes_for_a_macro` plays: automatic mode again, events on, and a
    /// calculation.
    void end_macro_and_calculate() {
        excel.set_calculation(host::Calculation::Automatic);
        excel.enable_events(true);
        calculate();
    }

    /// Moves line 100, a note and its reader, whole below that many lines, as a macro does with events off; gives where
    /// its note is now.
    CellId move_line_100_below(int lines) {
        must(excel.move(excel.sheet(), host::Area::of({99, 0}, 1, 2), host::Position{lines + 2, 0}));
        return {excel.sheet().id, lines + 2, 0};
    }

    /// The passes that read that many lines of notes a band of rows at a pass, with a line moved below them.
    static constexpr int bands_of(int lines) {
        return static_cast<int>((2 * (lines + 3) + most_cells_read_in_a_band - 1) / most_cells_read_in_a_band);
    }

    /// Enters sheet Small, of a note in A1, its reader in B1 and a number in C1, which keeps the sheet's used range as
    /// it was once the reader is cleared; then the lines on Sheet1, as `enter_lines_of_notes_for_a_macro` does.
    const WorkbookRegistry* enter_a_small_sheet_beside_lines(int lines) {
        must(excel.activate_sheet("Small"));
        must(excel.enter("A1", "VJ.NOTE(\"small\", 7)"));
        must(excel.enter("B1", "VJ.READ(A1)"));
        must(excel.enter("C1", "5"));
        must(excel.activate_sheet("Sheet1"));
        return enter_lines_of_notes_for_a_macro(lines);
    }

    /// Calculates, and gives the timer the passes that look at the new sheets whole, so that the next finds them at
    /// rest: a large sheet is looked at a band of rows at a pass. Gives the first workbook's registry, null where it
    /// has none.
    const WorkbookRegistry* calculate_at_rest() {
        calculate();
        const std::int64_t bands = excel.sheet().used_area().size() / most_cells_read_in_a_band;
        for (std::int64_t pass = 0; pass < 3 + bands; ++pass)
            excel.tick();
        return workbooks.registries().find(1);
    }

    /// The formulas and values that the next pass reads.
    std::uint64_t cells_read_by_a_pass() {
        const auto& model = excel.objects().state();
        const std::uint64_t before = model.formulas_read + model.values_read;
        excel.tick();
        return model.formulas_read + model.values_read - before;
    }

    /// The values of a workbook's notes, in ascending order.
    Values notes(WorkbookId workbook = 1) {
        Values values;
        if (const WorkbookRegistry* registry = workbooks.registries().find(workbook))
            for (const ListedObject& listed : registry->object_locations())
                values.push_back(listed.object.get_if<Note>()->value);
        std::ranges::sort(values);
        return values;
    }

    /// The next `times` calls of the automation member fail.
    void fail_member(std::string member, int times = 1) {
        excel.objects().state().intercept = [member, times](std::string_view called) mutable {
            return called == member && times-- > 0 ? std::optional(Status::Failed) : std::nullopt;
        };
    }

    /// The number of times that the action calls the automation member.
    template <class Action>
    int calls_of(std::string_view member, Action action) {
        int calls = 0;
        excel.objects().state().intercept = [&](std::string_view called) {
            calls += called == member;
            return std::optional<Status>();
        };
        action();
        excel.objects().state().intercept = nullptr;
        return calls;
    }

    /// Enters VJ.INPUT down column B, each formula with as many added zeros and a number of five digits, and checks
    /// what three passes at rest read, and that a pass finds cells cleared in every slice.
    void check_slices(int cells, int padding) {
        std::string zeros;
        for (int i = 0; i < padding; ++i)
            zeros += "0 + ";
        const auto row_of = [](int i) { return i + 2; };
        for (int i = 0; i < cells; ++i)
            must(excel.enter(formatted("B{}", row_of(i)), formatted("VJ.INPUT({}{})", zeros, 10'000 + i)));
        calculate();
        const WorkbookRegistry* registry = workbooks.registries().find(1);
        ASSERT_NE(registry, nullptr);
        const std::size_t length = registry->cells().last_formula({excel.sheet().id, 1, 1}).value_or("").size();
        ASSERT_GT(length, 0U);
        // Each cell shows its handle, whose check counts as a cell more.
        const std::size_t per_pass =
            std::min(most_cells_checked_at_rest / 2, (most_characters_checked_at_rest + length - 1) / length);
        // The first pass looks at the sheet, which it has not seen before, whole.
        excel.tick();
        for (int pass = 0; pass < 3; ++pass) {
            const std::uint64_t read_before = excel.objects().state().formulas_read;
            excel.tick();
            EXPECT_EQ(excel.objects().state().formulas_read - read_before, per_pass) << "pass " << pass;
        }

        // Any slice holds one of these.
        excel.enable_events(false);
        std::vector<int> cleared;
        for (int i = 1; i < cells; i += 2'500) {
            must(excel.clear(formatted("B{}", row_of(i))));
            cleared.push_back(i);
        }
        excel.tick();
        EXPECT_EQ(registry->tracked_cell_count(), cells - cleared.size());
        for (const int i : cleared)
            EXPECT_FALSE(registry->cells().last_formula({excel.sheet().id, row_of(i) - 1, 1})) << i;
    }

    host::Excel excel;
    Engine engine;
    Workbooks workbooks{engine};
    Lifecycle lifecycle{workbooks};
};

}  // namespace dravik::addin::lifecycle_tests
