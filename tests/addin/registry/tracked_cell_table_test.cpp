#include "addin/registry/tracked_cell_table.hpp"

#include <array>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace dravik::addin {
namespace {

using Cells = std::vector<CellId>;
using Keys = std::vector<std::string>;
using Moves = std::vector<std::pair<CellId, CellId>>;

struct Forgetting : RegistryObserver {
    void on_cell_forgotten(const CellId& cell) override { cells.push_back(cell); }
    void on_cells_moved(std::span<const CellMove> made) override {
        ++changes_moving;
        for (const CellMove& move : made)
            moves.emplace_back(move.from, move.to);
    }

    Cells cells;
    Moves moves;
    int changes_moving = 0;
};

/// The table works on keys alone: a slot that no object fills stays for as long as a cell holds it.
class CellPlaces : public testing::Test {
protected:
    /// One whole call from another cell than the last, which begins an evaluation.
    void call(const CellId& cell, std::optional<std::string> formula, std::initializer_list<std::string_view> reads,
              std::initializer_list<std::string_view> products, CommitRule rule = CommitRule::Accumulate) {
        cells.begin_call(objects, cell, std::move(formula), {"vj_note", "VJ.NOTE"}, rule, false);
        const auto slots = [&](std::initializer_list<std::string_view> keys) {
            std::vector<std::shared_ptr<ObjectSlot>> held;
            for (const std::string_view key : keys)
                held.push_back(objects.slot_of(key).shared_from_this());
            return held;
        };
        cells.commit_call(objects, cell, rule, slots(reads), slots(products));
    }

    bool is_held(std::string_view key) const { return objects.find_slot(key) != nullptr; }

    Cells producers(std::string_view key) const {
        const ObjectSlot* slot = objects.find_slot(key);
        return slot ? Cells(slot->producers().begin(), slot->producers().end()) : Cells{};
    }

    BrowserRevision revision;
    Forgetting forgetting;
    ObjectTable objects;
    TrackedCellTable cells{revision, forgetting};
};

TEST_F(CellPlaces, SweepsACellThatSwappedPlacesWithAnotherWhereItIsNow) {
    const CellId top{1, 0, 0};
    const CellId bottom{1, 5, 0};
    // Its former evaluation's product waits for the sweep to be let go of.
    call(top, "=VJ.NOTE(1)", {}, {"old"});
    cells.sweep(objects);
    call(top, "=VJ.NOTE(1)", {"input"}, {"new"});
    call(bottom, "=VJ.NOTE(2)", {}, {"other"}, CommitRule::Replace);

    cells.move_cells(objects, std::array{CellMove{top, bottom}, CellMove{bottom, top}});
    // The engine keeps what it knew of both, each at its new place, told as one change.
    EXPECT_EQ(forgetting.cells, Cells{});
    EXPECT_EQ(forgetting.moves, (Moves{{top, bottom}, {bottom, top}}));
    EXPECT_EQ(forgetting.changes_moving, 1);
    EXPECT_TRUE(cells.sweep(objects));
    EXPECT_FALSE(is_held("old"));
    EXPECT_TRUE(is_held("input"));
    EXPECT_EQ(producers("new"), Cells{bottom});
    EXPECT_EQ(producers("other"), Cells{top});
    EXPECT_EQ(cells.last_formula(bottom), "=VJ.NOTE(1)");
    // What the cell that ran without the companion is due for goes with it.
    EXPECT_EQ(cells.cells_due_for_recalculation(objects, 1, true), Cells{top});
    EXPECT_FALSE(cells.awaits_sweep());
}

// A cell found gone from its place, whose jobs the engine drops so that no calculation waits on them, shows what its
// call there was answered, a result to come, which no job delivers any more: found where it went, it is due for Excel
// to calculate there. One that calls again before it is found needs nothing more, and nor does one that never left.
TEST_F(CellPlaces, HasACellFoundWhereItWentAfterItsJobsWentCalculatedThere) {
    const CellId left{1, 8, 7};
    const CellId went{1, 8, 8};
    const CellId stays{1, 2, 7};
    const CellId called_again{1, 4, 7};
    call(left, "=VJ.NOTE(1)", {}, {"one"});
    call(stays, "=VJ.NOTE(2)", {}, {"two"});
    call(called_again, "=VJ.NOTE(3)", {}, {"three"});
    cells.note_cell_left(left);
    cells.note_cell_left(called_again);
    EXPECT_EQ(forgetting.cells, (Cells{left, called_again}));
    call(called_again, "=VJ.NOTE(3)", {}, {"three"});
    EXPECT_TRUE(cells.cells_due_for_recalculation(objects, 1, false).empty());

    cells.move_cells(objects, std::array{CellMove{left, went}, CellMove{called_again, {1, 4, 8}}});
    EXPECT_EQ(cells.cells_due_for_recalculation(objects, 1, false), Cells{went});
    EXPECT_EQ(producers("one"), Cells{went});
}

// Two cells moved onto one place would have the second forget the first: the moves are refused before any cell is
// taken out, and both stay where they were, with what they hold, and the engine hears of nothing.
TEST_F(CellPlaces, RefuseTwoCellsMovedToOnePlaceAndKeepBoth) {
    const CellId first{2, 3, 0};
    const CellId second{2, 6, 0};
    const CellId onto{2, 8, 0};
    call(first, "=VJ.NOTE(1)", {}, {"one"});
    call(second, "=VJ.NOTE(2)", {}, {"two"});
    EXPECT_ANY_THROW(cells.move_cells(objects, std::array{CellMove{first, onto}, CellMove{second, onto}}));
    EXPECT_TRUE(cells.tracks(first));
    EXPECT_TRUE(cells.tracks(second));
    EXPECT_FALSE(cells.tracks(onto));
    EXPECT_EQ(forgetting.cells, Cells{});
    EXPECT_EQ(forgetting.moves, Moves{});
    EXPECT_EQ(producers("one"), Cells{first});
    EXPECT_EQ(producers("two"), Cells{second});
}

// The cells that show an error are kept in order apart from the rest, and follow them as they fail, succeed, move,
// are pasted over, take another formula and are forgotten: at every step they are those whose last calls failed.
TEST_F(CellPlaces, KnowsWhichCellsShowAnErrorWhereverTheyGo) {
    const auto showing_errors = [&] {
        Cells found;
        for (const auto& [cell, tracked] : cells.by_place())
            if (tracked.shows_an_error) found.push_back(cell);
        EXPECT_EQ(Cells(cells.failing_cells().begin(), cells.failing_cells().end()), found);
        return found;
    };
    const auto answer = [&](const CellId& cell, bool failed) {
        call(cell, "=VJ.NOTE(1)", {}, {});
        cells.note_answer(cell, "VJ.NOTE", std::nullopt, failed, failed ? 1 : 2);
    };
    const CellId a{1, 2, 0}, b{1, 4, 0}, c{1, 6, 0}, d{2, 1, 0};
    answer(a, true);
    answer(b, false);
    answer(c, true);
    answer(d, true);
    EXPECT_EQ(showing_errors(), (Cells{a, c, d}));
    answer(c, false);
    EXPECT_EQ(showing_errors(), (Cells{a, d}));

    // Two swap places, and one failing is pasted over another.
    cells.move_cells(objects, std::array{CellMove{a, b}, CellMove{b, a}});
    EXPECT_EQ(showing_errors(), (Cells{b, d}));
    cells.move_cells(objects, std::array{CellMove{b, c}});
    EXPECT_EQ(showing_errors(), (Cells{c, d}));

    // Another formula shows nothing of the old one's failure; a cell forgotten shows nothing.
    call(c, "=VJ.NOTE(2)", {}, {});
    EXPECT_EQ(showing_errors(), (Cells{d}));
    cells.forget_cell(objects, d);
    EXPECT_EQ(showing_errors(), Cells{});
}

TEST_F(CellPlaces, ForgetsACellPastedOverWithAllThatItHeld) {
    const CellId pasted_over{2, 3, 0};
    const CellId cut{2, 9, 0};
    call(pasted_over, std::nullopt, {"input"}, {"curve"});
    call(cut, "=VJ.NOTE(3)", {"input"}, {"swap"});
    EXPECT_EQ(cells.cells_of_unknown_formula(), Cells{pasted_over});

    cells.move_cells(objects, std::array{CellMove{cut, pasted_over}});
    // The cell pasted over is forgotten before the engine hears of the move.
    EXPECT_EQ(forgetting.cells, Cells{pasted_over});
    EXPECT_EQ(forgetting.moves, (Moves{{cut, pasted_over}}));
    EXPECT_EQ(cells.size(), 1U);
    EXPECT_FALSE(is_held("curve"));
    EXPECT_EQ(producers("swap"), Cells{pasted_over});
    EXPECT_EQ(cells.keys_defined_by(pasted_over), Keys{"swap"});
    EXPECT_EQ(cells.last_formula(pasted_over), "=VJ.NOTE(3)");
    EXPECT_EQ(cells.cells_of_unknown_formula(), Cells{});

    // From a place that is forgotten already, nothing moves, and onto one, the cell is as it was.
    cells.move_cells(objects, std::array{CellMove{cut, {2, 0, 0}}, CellMove{pasted_over, cut}});
    EXPECT_FALSE(cells.tracks({2, 0, 0}));
    EXPECT_EQ(cells.keys_defined_by(cut), Keys{"swap"});
    EXPECT_TRUE(is_held("input"));
    cells.forget_cell(objects, cut);
    EXPECT_FALSE(is_held("input"));
    EXPECT_EQ(cells.size(), 0U);
}

// A pass at rest compares each cell's digests of the formula and handle that its place shows, kept as they change,
// with the digests of what Excel shows there: every change of the formula, the handle, or of what Excel shows, keeps
// them.
TEST_F(CellPlaces, KeepTheDigestsOfWhatEachPlaceShowsThroughEveryChange) {
    const CellId cell{1, 2, 0};
    const CellId claimed{1, 9, 0};
    const auto kept = [&](const char* step) {
        for (const auto& [place, tracked] : cells.by_place()) {
            const std::optional<std::string>& present = present_formula(tracked);
            const PlaceDigests& digests = tracked.digests;
            const bool is_read = present && !tracked.formula_unread;
            EXPECT_EQ(digests.formula, is_read ? std::optional(text_digest(*present)) : std::nullopt)
                << step << ", row " << place.row;
            EXPECT_EQ(digests.formula_size, is_read ? present->size() : 0) << step << ", row " << place.row;
            const auto& handle = tracked.shown_handle;
            EXPECT_EQ(digests.handle, handle ? std::optional(text_digest(*handle)) : std::nullopt)
                << step << ", row " << place.row;
            const auto& until_called = tracked.shown_until_called;
            EXPECT_EQ(digests.until_called.has_value(), until_called.has_value()) << step << ", row " << place.row;
        }
    };
    call(cell, "=VJ.NOTE(A1)", {}, {"note"});
    kept("a call");
    cells.note_formula_shown(cell, "=VJ.NOTE(A2)");
    kept("Excel showing it rewritten");
    cells.note_formula_shown(cell, "=VJ.NOTE(A1)");
    kept("Excel showing it as it was");
    // Hidden on a protected sheet, then edited unheard and read outside a call.
    call(cell, std::nullopt, {}, {"note"});
    kept("a call that cannot read it");
    cells.learn_formula(cell, "=VJ.NOTE(B1)");
    kept("read outside a call");
    const std::array<std::string, 1> keys{"note"};
    cells.claim_keys(objects, claimed, keys, "=VJ.NOTE(C1)", std::nullopt);
    kept("names claimed at a paste place");
    call(cell, "=VJ.NOTE(D1)", {}, {"other"});
    kept("a call of another formula");
    cells.note_answer(cell, "VJ.NOTE", "VJObject:Note:w1~other", false, 3);
    kept("an answer that Excel shows");
    cells.note_shown_until_called(cell, "VJObject:Note:w1~another");
    kept("a place taken as it shows until the next call");
    cells.claim_keys(objects, {1, 12, 0}, keys, "=VJ.NOTE(E1)", "VJObject:Note:w1~note");
    kept("names claimed with the handle shown");
    const std::array moves{CellMove{cell, {1, 3, 0}}, CellMove{claimed, {1, 2, 0}}};
    cells.move_cells(objects, moves);
    kept("cells moved");
    EXPECT_EQ(cells.size(), 3U);
}

}  // namespace
}  // namespace dravik::addin
