/*
 * Runs whole calls against a workbook's registry and checks the handles, refusals and due cells
 * that come out of them. A call goes begin, get for its inputs, store under a name, end_call; the
 * order matters, since inputs read between begin and store become the new object's dependencies.
 * Sheets answers in Excel's place what a cell shows, which decides whether a cell still defines
 * its name, and Journal writes down what the registry tells its observer. Tests change those
 * answers, move or forget cells, then compare messages, due cells and the number of payloads left
 * alive.
 */
#include "addin/registry/workbook_registry.hpp"

#include <array>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "addin/registry/object_registry.hpp"
#include "dravik/core/diagnostic_text.hpp"
#include "tests/addin/registry/sample_objects.hpp"
#include "tests/support/results.hpp"

namespace dravik::addin {
namespace {

using Texts = std::vector<std::string>;

// Keeps the notifications as text in the order they come, so that a test compares the whole
// sequence at once. A forgotten cell is the bare text of its id, while a move adds an entry for
// each cell moved.
struct Journal : RegistryObserver {
    void on_cell_forgotten(const CellId& cell) override { entries.push_back(diagnostic_text(cell)); }
    void on_cells_moved(std::span<const CellMove> moves) override {
        for (const CellMove& move : moves)
            entries.push_back(formatted("moved {} to {}", diagnostic_text(move.from), diagnostic_text(move.to)));
    }
    void on_workbook_released(WorkbookId id, Leftovers&) override { entries.push_back(formatted("workbook {}", id)); }
    void on_registries_reset() override { entries.push_back("reset"); }

    Texts entries;
};

/// Each cell holds the formula of its last call, unless a test says otherwise.
struct Sheets : ExcelCells {
    // A cell absent from shown answers with the formula that begin passes, so its definition still
    // counts as standing. Tests put in NoFormula for a cleared cell, UnreadableFormula where Excel
    // cannot tell, or another text.
    ShownFormula formula(const CellId& cell) const override {
        const auto found = shown.find(cell);
        return found == shown.end() ? "=VJ.NOTE(A1)" : found->second;
    }

    bool has_sheet(SheetId sheet) const override { return !gone.contains(sheet); }

    // Ids count rows and columns from 0 and the reference from 1, so cell {3, 0, 0} is
    // Sheet3!R1C1, the text that refusals of a taken name quote.
    std::string reference(const CellId& cell) const override {
        return formatted("Sheet{}!R{}C{}", cell.sheet, cell.row + 1, cell.column + 1);
    }

    std::map<CellId, ShownFormula> shown;
    std::set<SheetId> gone;
};

// The order of the members matters: registries is built on journal, and registry refers into
// registries, so each is declared after what it needs.
class Registry : public testing::Test {
protected:
    // Leaves the call open for the test to store in and end. With Replace, what the cell made
    // before is let go of unless this call makes it again, which is how a test frees a name by
    // building another from the same row.
    void begin(const CellId& cell, CommitRule rule = CommitRule::Replace) {
        registry.begin_call(cell, "=VJ.NOTE(A1)", {"vj_note", "VJ.NOTE"}, rule, &sheets);
    }

    // The value alone is the fingerprint, so storing the same name with the same value counts as
    // unchanged inputs.
    std::string store(std::string_view name, int value, const StoreOptions& options = {}) {
        return must(registry.store(name, Note{value, witness}, fingerprint_inputs(value), options));
    }

    /// One whole call from a row of its own.
    std::string build(int row, std::string_view name, int value, const Texts& inputs = {},
                      const StoreOptions& options = {}) {
        begin({3, row, 0});
        for (const std::string& input : inputs)
            must(registry.get<Note>(input));
        const std::string handle = store(name, value, options);
        registry.end_call(true);
        return handle;
    }

    // The fixture holds one reference itself, so two stored notes give a use count of 3 and a
    // result of 2. A cached note that is given the witness counts as well.
    long live_notes() const { return witness.use_count() - 1; }

    std::shared_ptr<int> witness = std::make_shared<int>();
    Sheets sheets;
    Journal journal;
    ObjectRegistry registries{journal};
    WorkbookRegistry& registry = registries.workbook(7);
};

TEST_F(Registry, SaysWhyAHandleIsRefused) {
    const std::string root = build(0, " root ", 1);
    const std::string middle = build(1, "middle", 1, {root});
    const std::string top = build(2, "top", 1, {middle});
    EXPECT_EQ(root, "VJObject:Note:w7~root:1");

    // With keep_revision the handle's text stays the same while the object behind it is replaced.
    // The refusal of top therefore comes from the change two steps down, and names root rather
    // than middle, the input that top read.
    EXPECT_EQ(build(0, "root", 2, {}, {.keep_revision = true}), root);
    EXPECT_EQ(must(registry.get<Note>(root))->value, 2);
    EXPECT_EQ(error_of(registry.resolve(top)),
              "object Note 'top' must be recalculated because its dependency Note 'root' changed");

    // Numbers come from one counter for the workbook. Rebuilding root took 4 although its handle
    // still says 1, so middle goes from 2 to 5.
    build(1, "middle", 1, {root});
    EXPECT_EQ(error_of(registry.resolve(middle)),
              "stale object handle 'VJObject:Note:w7~middle:2'; current handle is 'VJObject:Note:w7~middle:5'");
    EXPECT_EQ(error_of(registry.remove(middle)), error_of(registry.resolve(middle)));
    EXPECT_EQ(error_of(registries.workbook(8).resolve(root)), "object 'VJObject:Note:w7~root:1' does not exist");
    EXPECT_TRUE(registries.resolves(root));
    EXPECT_FALSE(registries.resolves(top));
}

// What a worker builds for a cell is keyed by the cell's place too, which no message shows.
TEST_F(Registry, KeepsWhatCallsOfOnePlaceBuildApartAndNamesItAsTheUserDid) {
    const auto call = [&](std::uint32_t occupant) {
        registry.begin_engine_call(
            {.cell = {5, 4, 1}, .function = "vj_note", .owns_its_names = true, .occupant = occupant});
    };
    call(0);
    const std::string first = store("S", 1);
    registry.end_call(true);
    call(1);
    const std::string second = store("S", 2);
    registry.end_call(true);
    // The revisions would differ anyway; comparing without them shows that the keys themselves
    // differ.
    EXPECT_NE(without_revision(first), without_revision(second));
    EXPECT_EQ(must(registry.get<Note>(first))->value, 1);

    registry.begin_engine_call({.cell = {5, 4, 2}, .function = "vj_trade", .owns_its_names = true});
    must(registry.get<Note>(first));
    const std::string trade = store("T", 3);
    registry.end_call(true);
    call(0);
    // The refusals below are checked with this call still open: a store outdates the earlier S and
    // what was built from it at once, without waiting for end_call.
    store("S", 4);
    EXPECT_EQ(error_of(registry.resolve(trade)),
              "object Note 'T' must be recalculated because its dependency Note 'S' changed");
    EXPECT_EQ(error_of(registry.resolve(first)), "object Note 'S' must be recalculated because it was built again");
    registry.end_call(true);
}

TEST_F(Registry, FetchesByTypeAndNamesByKind) {
    // The kind is chosen from the value, so a round shape has Circle in its handle, while get goes
    // by the C++ type and accepts it. A refusal names the type that was asked for and the kind
    // that was found.
    const std::string circle = must(registry.store("a", Shape{.round = true}, {}));
    EXPECT_EQ(circle, "VJObject:Circle:w7~a:1");
    EXPECT_TRUE(must(registry.get<Shape>(circle))->round);
    EXPECT_EQ(error_of(registry.get<Note>(circle)), "expected Note, found Circle");
    EXPECT_EQ(error_of(registry.get<Shape>(store("a", 1))), "expected Shape, found Note");
}

TEST_F(Registry, ComparesContextIdentitiesByTheirText) {
    // Makes a new string at each use, so two contexts of equal text are different objects and a
    // comparison of pointers would fail the reuse below.
    const auto on = [](const char* identity) {
        return fingerprint_inputs("swap", 1.0, std::optional<double>())
            .in_context(std::make_shared<std::string>(identity));
    };
    EXPECT_EQ(on("[1,[]]").inputs, R"(["swap",1.0,null])");
    const std::string handle = must(registry.store("a", Note{}, on("[1,[]]")));
    EXPECT_EQ(must(registry.reuse_if_unchanged("a", "Note", on("[1,[]]"))), handle);
    // Another identity prevents reuse even though the inputs are the same, and so does a
    // fingerprint that has the inputs but no context.
    EXPECT_EQ(must(registry.reuse_if_unchanged("a", "Note", on("[2,[]]"))), std::nullopt);
    EXPECT_EQ(must(registry.reuse_if_unchanged("a", "Note", {.inputs = on("").inputs})), std::nullopt);
}

TEST_F(Registry, ListsAGroupWithItsOutdatedMembers) {
    const std::string root = build(0, "root", 1);
    const std::string b = build(1, "b", 1, {root}, {.group = root});
    const std::string a = build(2, "a", 1, {root}, {.group = root});

    // The group is named by root's handle, which keep_revision leaves as it was, so the lookup
    // still finds a and b though both are now outdated.
    build(0, "root", 2, {}, {.keep_revision = true});
    EXPECT_EQ(registry.handles_in_group(root), (Texts{a, b}));

    // An object belongs to the group of its last build, so b leaves this one. Forgetting the cell
    // in row 2 then removes a, which nothing else holds.
    build(1, "b", 2, {}, {.group = "elsewhere"});
    EXPECT_EQ(registry.handles_in_group(root), Texts{a});

    registry.forget_cell({3, 2, 0});
    EXPECT_EQ(registry.handles_in_group(root), Texts{});
}

TEST_F(Registry, TellsACallWhoItIsAndWhatItMade) {
    EXPECT_EQ(error_of(registry.contribution_name()), "this contribution requires a worksheet caller");
    registry.begin_engine_call({.cell = {5, 4, 1}, .function = "vj_context_add_quote", .ordinal = 2});
    // Function, sheet, row, column and ordinal make up the name: cell {5, 4, 1} with ordinal 2
    // ends it in 5.4.1.2. Before a call begins there is no cell to take it from, hence the refusal
    // above.
    EXPECT_EQ(must(registry.contribution_name()), "input.vj_context_add_quote.5.4.1.2");
    // This b is replaced by the next one, so its handle is missing from the list; the others keep
    // the order in which they were stored, b before a.
    store("b", 1);
    const Texts handles{store("b", 2), store("a", 1)};
    EXPECT_EQ(registry.produced_handles(), handles);
}

TEST_F(Registry, ShowsTheBrowserItsObjectsAndRaisesTheRevisionOnlyForChanges) {
    const std::string root = build(4, "root", 1);
    const std::string leaf = build(1, "leaf", 1, {root});
    const auto revision = registries.browser_revision().value();
    // The same value and the same input handle make this an unchanged store: leaf keeps its
    // handle, as the check of the listed handle shows, and the browser has nothing new to show.
    build(1, "leaf", 1, {root});
    EXPECT_EQ(registries.browser_revision().value(), revision);

    // Removing root leaves leaf in place. It is still listed with root's handle among its
    // dependencies, but its inputs no longer count as current.
    EXPECT_TRUE(must(registry.remove(root)));
    EXPECT_GT(registries.browser_revision().value(), revision);
    const auto listed = registry.object_locations();
    ASSERT_EQ(listed.size(), 1U);
    EXPECT_EQ(listed[0].name, "leaf");
    EXPECT_EQ(listed[0].handle, leaf);
    EXPECT_FALSE(listed[0].current_inputs);
    EXPECT_EQ(listed[0].dependencies, Texts{root});
    ASSERT_EQ(listed[0].locations.size(), 1U);
    EXPECT_EQ(listed[0].locations[0].cell, (CellId{3, 1, 0}));
    EXPECT_EQ(listed[0].locations[0].formula, "=VJ.NOTE(A1)");
}

TEST_F(Registry, ShowsTheFormulaThatExcelShowsNowUntilACallReadsOne) {
    build(1, "note", 1);
    const auto shown = [&] { return registry.object_locations().at(0).locations.at(0).formula; };
    const auto revision = registries.browser_revision().value();
    // What Excel shows and what the last call read are kept apart: present_formula and the browser
    // follow the first, while last_formula stays with the second.
    registries.note_formula_shown({3, 1, 0}, "=VJ.NOTE(Quotes!A1)");
    EXPECT_EQ(shown(), "=VJ.NOTE(Quotes!A1)");
    EXPECT_EQ(registry.cells().present_formula({3, 1, 0}), "=VJ.NOTE(Quotes!A1)");
    EXPECT_EQ(registry.cells().last_formula({3, 1, 0}), "=VJ.NOTE(A1)");
    EXPECT_GT(registries.browser_revision().value(), revision);

    // Moved with its cell, and gone once Excel shows the formula of the last call again, or a call reads another.
    registry.move_cells(std::array{CellMove{{3, 1, 0}, {3, 2, 0}}});
    EXPECT_EQ(shown(), "=VJ.NOTE(Quotes!A1)");
    registries.note_formula_shown({3, 2, 0}, "=VJ.NOTE(A1)");
    EXPECT_EQ(shown(), "=VJ.NOTE(A1)");
    // Shows a differing formula once more, so that the call below has something to clear when it
    // reads B1.
    registries.note_formula_shown({3, 2, 0}, "=VJ.NOTE(Market!A1)");
    registry.begin_call({3, 2, 0}, "=VJ.NOTE(B1)", {"vj_note", "VJ.NOTE"}, CommitRule::Replace, &sheets);
    store("note", 1);
    registry.end_call(true);
    EXPECT_EQ(shown(), "=VJ.NOTE(B1)");
}

TEST_F(Registry, LeavesANameToTheCellThatDefinesIt) {
    const std::string context = build(0, "ctx", 1);
    const std::string reader = build(1, "reader", 1, {context});
    const std::string refusal = "object name 'ctx' is already defined in Sheet3!R1C1; choose another name";

    // As from a copy of its sheet, with the same inputs or others, and while Excel cannot tell what the cell holds.
    sheets.shown[{3, 0, 0}] = UnreadableFormula();
    // Value 2 differs from the object in place and 1 equals it. Both are refused, so equal inputs
    // do not let a second cell share the name.
    for (const int value : {2, 1}) {
        begin({4, 0, 0});
        EXPECT_EQ(error_of(registry.reuse_if_unchanged(" ctx ", "Note", fingerprint_inputs(value))), refusal);
        EXPECT_EQ(error_of(registry.store("ctx", Note{value, witness}, fingerprint_inputs(value))), refusal);
        registry.end_call(false);
    }
    EXPECT_EQ(must(registry.get<Note>(reader))->value, 1);
    EXPECT_EQ(must(registry.get<Note>(context))->value, 1);
    EXPECT_EQ(live_notes(), 2);
    begin({4, 0, 0});
    // The kind is part of the key, so a Square named ctx does not collide with the Note. It gets 3
    // after context's 1 and reader's 2: the refused stores used up no number.
    EXPECT_EQ(must(registry.store("ctx", Shape{}, {})), "VJObject:Square:w7~ctx:3");
    registry.end_call(true);

    // Cleared, or moved where no pass has followed it: the cell that defines the name now builds an object of its own,
    // even from the same inputs, and what was built from the old one must be calculated again.
    sheets.shown[{3, 0, 0}] = NoFormula();
    // Whether the old definition stands is asked when the name is wanted: with NoFormula at row 0
    // it falls, its cell is forgotten and told to the journal, and row 5 gets the name.
    const std::string taken = build(5, "ctx", 1);
    EXPECT_NE(taken, context);
    EXPECT_EQ(journal.entries, Texts{"CellId { sheet: 3, row: 0, column: 0 }"});
    EXPECT_FALSE(registry.resolve(reader));
    const auto listed = registry.object_locations();
    const auto moved = std::ranges::find(listed, taken, &ListedObject::handle);
    ASSERT_NE(moved, listed.end());
    ASSERT_EQ(moved->locations.size(), 1U);
    EXPECT_EQ(moved->locations[0].cell, (CellId{3, 5, 0}));

    // A cell that defines another name instead frees this one at once.
    build(5, "other", 1);
    // Row 5 built ctx as 4 and other as 5, so this one is 6.
    EXPECT_EQ(build(6, "ctx", 2), "VJObject:Note:w7~ctx:6");
}

TEST_F(Registry, KeepsARevisionOnlyForTheCellThatHoldsIt) {
    const StoreOptions keep{.keep_revision = true};
    const std::string context = build(0, "ctx", 1, {}, keep);
    const std::string reader = build(1, "reader", 1, {context});

    // Edited, and moved by Excel: the same cell, and so the same object.
    registry.begin_call({3, 0, 0}, "=VJ.NOTE(B1)", {"vj_note", "VJ.NOTE"}, CommitRule::Replace, &sheets);
    // The formula and the value are both new, yet the handle stays, since row 0 already holds ctx
    // and asks to keep the revision. After the move below, row 9 is that holder and keeps it too.
    EXPECT_EQ(store("ctx", 2, keep), context);
    registry.end_call(true);
    registry.move_cells(std::array{CellMove{{3, 0, 0}, {3, 9, 0}}});
    EXPECT_EQ(build(9, "ctx", 3, {}, keep), context);

    // Given up, as by a cell that Excel stops calling in a circle, while the reader still holds it: the next cell to
    // take the name has an object of its own, though its inputs are the same, and the text that the old one's cell
    // still shows is stale.
    registry.forget_cell({3, 9, 0});
    const std::string taken = build(4, "ctx", 3, {}, keep);
    EXPECT_NE(taken, context);
    EXPECT_TRUE(error_of(registry.resolve(context)).starts_with("stale object handle"));
    EXPECT_EQ(build(4, "ctx", 3, {}, keep), taken);
    EXPECT_FALSE(registry.resolve(reader));
}

TEST_F(Registry, HasTheCellsRefusedANameCalculatedAgainOnceItIsFree) {
    build(0, "ctx", 1);
    // A store without a value is a refusal, and end_call is told that the call failed.
    const auto refused = [&](const CellId& cell) {
        begin(cell);
        const bool refusal = !registry.store("ctx", Note{2, witness}, fingerprint_inputs(2));
        registry.end_call(!refusal);
        return refusal;
    };
    // Excel rewrites the definition's text for another reference style or a renamed sheet that it reads.
    sheets.shown[{3, 0, 0}] = "=R1C1*VJ.NOTE(Market!R1C1)";
    // The cells come out of order and {3, 1, 0} twice, yet the lists below are sorted and name it
    // once. The definition's rewritten text still calls VJ.NOTE, so it keeps the name.
    for (const CellId cell : {CellId{3, 2, 0}, CellId{3, 1, 0}, CellId{4, 0, 0}, CellId{3, 1, 0}})
        EXPECT_TRUE(refused(cell));
    EXPECT_TRUE(registry.sheets_due_for_recalculation(false).empty());
    EXPECT_TRUE(registry.cells_due_for_recalculation(3, false).empty());

    // Due once the name is free, and until they have been marked.
    build(0, "other", 1);
    EXPECT_EQ(registries.workbooks_due_for_recalculation(false), std::vector<WorkbookId>{7});
    EXPECT_EQ(registry.sheets_due_for_recalculation(false), (std::vector<SheetId>{3, 4}));
    // Asking does not use the list up. It is note_marked_for_recalculation that takes cells off,
    // and just those it is given, so sheet 4 stays due until its own cell is marked.
    for (int pass = 0; pass < 2; ++pass)
        EXPECT_EQ(registry.cells_due_for_recalculation(3, false), (std::vector<CellId>{{3, 1, 0}, {3, 2, 0}}));
    registry.note_marked_for_recalculation(std::vector<CellId>{{3, 1, 0}, {3, 2, 0}}, registry.cells().calls_begun());
    EXPECT_TRUE(registry.cells_due_for_recalculation(3, false).empty());
    EXPECT_EQ(registry.cells_due_for_recalculation(4, false), (std::vector<CellId>{{4, 0, 0}}));
    registry.note_marked_for_recalculation(std::vector<CellId>{{4, 0, 0}}, registry.cells().calls_begun());
    EXPECT_TRUE(registry.sheets_due_for_recalculation(false).empty());

    // Due again whenever the name passes to another cell, or its cell moves, so that the refusal names where it is.
    EXPECT_FALSE(refused({3, 1, 0}));
    EXPECT_TRUE(refused({4, 0, 0}));
    EXPECT_TRUE(registry.sheets_due_for_recalculation(false).empty());
    // The refusal just given said R2C1. With the holder now in row 3, counted from 0, the next one
    // must say R4C1.
    registry.move_cells(std::vector<CellMove>{{{3, 1, 0}, {3, 3, 0}}});
    EXPECT_EQ(registry.cells_due_for_recalculation(4, false), (std::vector<CellId>{{4, 0, 0}}));
    begin({4, 0, 0});
    EXPECT_EQ(error_of(registry.store("ctx", Note{2, witness}, fingerprint_inputs(2))),
              "object name 'ctx' is already defined in Sheet3!R4C1; choose another name");
    registry.end_call(false);
    EXPECT_TRUE(registry.sheets_due_for_recalculation(false).empty());

    // A definition whose sheet is gone defines nothing, though Excel can no longer say what the cell held.
    sheets.shown[{3, 3, 0}] = UnreadableFormula();
    // An unreadable formula alone would keep the name; it is has_sheet answering false that ends
    // the definition.
    sheets.gone.insert(3);
    EXPECT_FALSE(refused({4, 0, 0}));
    // Cell {3, 0, 0} is not here: it gave up ctx by defining other and was never forgotten.
    EXPECT_EQ(journal.entries,
              (Texts{"moved CellId { sheet: 3, row: 1, column: 0 } to CellId { sheet: 3, row: 3, column: 0 }",
                     "CellId { sheet: 3, row: 3, column: 0 }"}));
}

TEST_F(Registry, KeepsANameWhileItsCellCallsAFunctionThatDefinesItsKind) {
    build(0, "ctx", 1);
    begin({3, 1, 0});
    EXPECT_FALSE(registry.store("ctx", Note{2, witness}, fingerprint_inputs(2)));
    registry.end_call(false);
    // Row 0 still shows =VJ.NOTE(A1), the default of Sheets, so its definition stands and the
    // refused cell is not due.
    EXPECT_EQ(registry.cells_due_for_recalculation(3, false), std::vector<CellId>{});

    // Another of our functions is not enough: this one defines nothing.
    sheets.shown[{3, 0, 0}] = "=VJ.VERSION()";
    begin({3, 1, 0});
    EXPECT_TRUE(registry.store("ctx", Note{2, witness}, fingerprint_inputs(2)));
    registry.end_call(true);
}

TEST_F(Registry, MovesACellWithWhatItHoldsDefinesAndWasRefused) {
    const std::string context = build(1, "ctx", 1);
    const std::string reader = build(2, "reader", 1, {context});
    begin({3, 0, 0});
    EXPECT_FALSE(registry.store("ctx", Note{2, witness}, fingerprint_inputs(2)));
    registry.end_call(false);
    // A row inserted above all three, so that each moves to where another was.
    registry.move_cells(std::vector<CellMove>{{{3, 0, 0}, {3, 1, 0}}, {{3, 1, 0}, {3, 2, 0}}, {{3, 2, 0}, {3, 3, 0}}});
    const auto listed = registry.object_locations();
    // Context was built in row 1 and reader in row 2. The moves overlap and come top first, so
    // making them one after another would put each cell onto the next before that one had left.
    for (const auto& [handle, place] : {std::pair{context, CellId{3, 2, 0}}, std::pair{reader, CellId{3, 3, 0}}}) {
        const auto moved = std::ranges::find(listed, handle, &ListedObject::handle);
        ASSERT_NE(moved, listed.end());
        ASSERT_EQ(moved->locations.size(), 1U);
        EXPECT_EQ(moved->locations[0].cell, place);
    }
    EXPECT_TRUE(registry.resolve(reader));
    // The refused cell is due, since the holder that its refusal names has moved, and is refused it again.
    EXPECT_EQ(registry.sheets_due_for_recalculation(false), std::vector<SheetId>{3});
    EXPECT_EQ(registry.cells_due_for_recalculation(3, false), (std::vector<CellId>{{3, 1, 0}}));
    // Passing true adds the cells whose last call used CommitRule::Replace, the default of begin,
    // so the two that were not refused are listed as well.
    EXPECT_EQ(registry.cells_due_for_recalculation(3, true), (std::vector<CellId>{{3, 1, 0}, {3, 2, 0}, {3, 3, 0}}));
    begin({3, 1, 0});
    EXPECT_EQ(error_of(registry.store("ctx", Note{2, witness}, fingerprint_inputs(2))),
              "object name 'ctx' is already defined in Sheet3!R3C1; choose another name");
    registry.end_call(false);
    EXPECT_EQ(journal.entries,
              (Texts{"moved CellId { sheet: 3, row: 0, column: 0 } to CellId { sheet: 3, row: 1, column: 0 }",
                     "moved CellId { sheet: 3, row: 1, column: 0 } to CellId { sheet: 3, row: 2, column: 0 }",
                     "moved CellId { sheet: 3, row: 2, column: 0 } to CellId { sheet: 3, row: 3, column: 0 }"}));
}

TEST_F(Registry, TakesAFormulaThatExcelWillNotShowForTheOneLastKnown) {
    const auto call = [&](std::optional<std::string> formula, std::string_view name) {
        registry.begin_call({3, 0, 0}, std::move(formula), {"vj_note", "VJ.NOTE"}, CommitRule::Accumulate, &sheets,
                            false);
        auto handle = registry.store(name, Note{1, witness}, fingerprint_inputs(1));
        registry.end_call(handle.has_value());
        return handle;
    };
    const std::string formula = "=VJ.NOTE(\"a\")&VJ.NOTE(\"b\")";
    must(call(formula, "a"));
    sheets.shown[{3, 0, 0}] = UnreadableFormula();
    must(call(std::nullopt, "a"));
    // The second call had no formula to read, so the cell keeps the text of the first and the name
    // with it; a missing formula is not taken for an edit.
    EXPECT_EQ(registry.cells().last_formula({3, 0, 0}), formula);
    EXPECT_EQ(registry.cells().keys_defined_by({3, 0, 0}).size(), 1U);
    begin({3, 1, 0});
    EXPECT_EQ(error_of(registry.store("a", Note{2, witness}, fingerprint_inputs(2))),
              "object name 'a' is already defined in Sheet3!R1C1; choose another name");
    registry.end_call(false);
}

TEST_F(Registry, TakesAFormulaReadOutsideACallForTheOneThatACallReadsInAnotherStyle) {
    // Counted from 0 this is B2, so R[-1]C[-1], one row up and one column left, is A1. The two
    // texts below are thus one formula in two styles.
    const CellId cell{3, 1, 1};
    registry.begin_call(cell, std::nullopt, {"vj_note", "VJ.NOTE"}, CommitRule::Accumulate, &sheets);
    store("a", 1);
    registry.end_call(true);
    EXPECT_EQ(registry.cells().cells_of_unknown_formula(), std::vector<CellId>{cell});
    registry.cells().learn_formula(cell, "=VJ.NOTE(A1)");
    EXPECT_EQ(registry.cells().cells_of_unknown_formula(), std::vector<CellId>{});
    EXPECT_FALSE(registry.cells().cell_formula_differs(cell, "=VJ.NOTE(R[-1]C[-1])"));
    EXPECT_TRUE(registry.cells().cell_formula_differs(cell, "=VJ.NOTE(R[-1]C[-1])+1"));
    registry.begin_call(cell, "=VJ.NOTE(R[-1]C[-1])", {"vj_note", "VJ.NOTE"}, CommitRule::Accumulate, &sheets);
    // Checked before this call stores anything: had the text been taken for another formula, the
    // name would already be gone, as in the next test.
    EXPECT_EQ(registry.cells().keys_defined_by(cell).size(), 1U);
    registry.end_call(true);
}

TEST_F(Registry, LearnsNoFormulaOfACellThatAChangeHasNamedSinceItsLastCall) {
    const CellId cell{3, 1, 1};
    registry.begin_call(cell, std::nullopt, {"vj_note", "VJ.NOTE"}, CommitRule::Accumulate, &sheets);
    store("a", 1);
    registry.end_call(true);
    // The change may have been an edit, whose formula is not the one that the name came from.
    registry.cells().note_named_by_change(cell);
    EXPECT_EQ(registry.cells().cells_of_unknown_formula(), std::vector<CellId>{});
    registry.cells().learn_formula(cell, "=VJ.NOTE(A1)");
    // What is read outside a call is ignored for such a cell, so its formula stays unknown. The
    // next call that can read one is then treated as an edit, and the name is dropped as it
    // begins.
    EXPECT_EQ(registry.cells().last_formula(cell), std::nullopt);
    registry.begin_call(cell, "=VJ.NOTE(R[-1]C[-1])", {"vj_note", "VJ.NOTE"}, CommitRule::Accumulate, &sheets);
    EXPECT_TRUE(registry.cells().keys_defined_by(cell).empty());
    registry.end_call(true);
}

TEST_F(Registry, KeepsTheNameOfACellsInputWhereverItMovesUntilACallAtItsFirstPlaceTakesIt) {
    const auto contribute = [&](const CellId& cell) {
        registry.begin_call(cell, "=VJ.NOTE(A1)", {"vj_note", "VJ.NOTE"}, CommitRule::Accumulate, &sheets, false);
        // A cell with no such name yet gets one from its place. A moved cell is given the one it
        // already has, so its store finds its own object unchanged.
        const std::string name = must(registry.contribution_name());
        auto handle = registry.store(name, Note{1, witness}, fingerprint_inputs(1));
        registry.end_call(handle.has_value());
        return handle;
    };
    const CellId first{3, 0, 1};
    const CellId moved{3, 0, 2};
    const std::string made = must(contribute(first));
    // A column inserted before it, and the cell calculated again: its handle is the one that it showed.
    registry.move_cells(std::vector<CellMove>{{first, moved}});
    EXPECT_EQ(must(contribute(moved)), made);
    EXPECT_EQ(registry.cells_due_for_recalculation(3, false), std::vector<CellId>{});
    // A cell entered where it was made takes the name, with an identity of its own, and the moved cell is due to name
    // its input after its own place.
    EXPECT_NE(must(contribute(first)), made);
    // The cell calling at the first place wins the name, which leaves moved without a key, showing
    // a handle that is no longer its own.
    EXPECT_EQ(registry.cells().keys_defined_by(moved), Texts{});
    EXPECT_EQ(registry.cells_due_for_recalculation(3, false), std::vector<CellId>{moved});
    // Having lost its old name, moved gets one from {3, 0, 2}, and this call takes it off the due
    // list.
    const std::string renamed = must(contribute(moved));
    EXPECT_NE(renamed, made);
    EXPECT_EQ(registry.cells().keys_defined_by(moved).size(), 1U);
    EXPECT_EQ(registry.cells_due_for_recalculation(3, false), std::vector<CellId>{});
}

TEST_F(Registry, FreesTheNamesOfAReplacedFormulaBeforeTheSweep) {
    const auto call = [&](int row, std::string_view formula, std::string_view name) {
        registry.begin_call({3, row, 0}, std::string(formula), {"vj_note", "VJ.NOTE"}, CommitRule::Accumulate, &sheets);
        // Kept in step with the formula just passed, because a store from another row depends on
        // what this row shows.
        sheets.shown[{3, row, 0}] = std::string(formula);
        auto handle = registry.store(name, Note{1, witness}, fingerprint_inputs(1));
        registry.end_call(handle.has_value());
        return handle;
    };
    must(call(0, "=VJ.NOTE(\"a\")", "a"));
    // Accumulate would keep a for another call of the same formula. The changed text frees it, so
    // row 1 can take it with no sweep in between.
    must(call(0, "=VJ.NOTE(\"b\")", "b"));
    must(call(1, "=VJ.NOTE(\"a\")", "a"));
    EXPECT_EQ(error_of(call(2, "=VJ.NOTE(\"a\")", "a")),
              "object name 'a' is already defined in Sheet3!R2C1; choose another name");
    EXPECT_TRUE(journal.entries.empty());
}

TEST_F(Registry, TracksACellThatHoldsNothingUntilItIsForgotten) {
    const CellId cell{5, 4, 1};
    begin(cell, CommitRule::Accumulate);
    registry.set_cell_message("Calculating…");
    registry.end_call(true);
    EXPECT_EQ(registry.cells().diagnostics().at(0).message, "Calculating…");

    begin(cell, CommitRule::Accumulate);
    // With the message cleared and nothing stored, the cell holds nothing, yet it stays tracked:
    // the comparisons below still know its formula, and forgetting it is told.
    registry.set_cell_message(std::nullopt);
    registry.end_call(true);
    EXPECT_FALSE(registry.sweep());
    EXPECT_TRUE(registry.cells().diagnostics().empty());
    EXPECT_TRUE(registry.cells().cell_formula_differs(cell, "=1"));
    // The braces of an array formula, the @ and the letter case make no difference to the
    // comparison.
    EXPECT_FALSE(registry.cells().cell_formula_differs(cell, "{=@vj.note(a1)}"));

    // Sheet 4 has no tracked cell, and the second round on sheet 5 finds its cell already
    // forgotten, so the journal gets one entry.
    registry.forget_sheet(4);
    registry.forget_sheet(5);
    registry.forget_sheet(5);
    EXPECT_EQ(journal.entries, Texts{"CellId { sheet: 5, row: 4, column: 1 }"});
}

TEST_F(Registry, FindsTheCellsOfOverlappingAreasOnce) {
    std::vector<CellId> expected;
    for (SheetId sheet = 1; sheet <= 3; ++sheet) {
        // Steps of 3 spread 34 cells over 10 rows and 10 columns: position 36 is row 3, column 6.
        // That cell lies in two of the areas below and must come back once.
        for (int position = 0; position < 100; position += 3) {
            const CellId cell{sheet, position / 10, position % 10};
            begin(cell);
            registry.end_call(true);
            const bool in_block = cell.row >= 2 && cell.row < 6 && cell.column >= 3 && cell.column < 7;
            if (sheet == 2 && (in_block || cell.column == 6)) expected.push_back(cell);
        }
    }
    // The end row and column are left out: {2, 3, 6, 7} is rows 2 to 5 and columns 3 to 6, as in
    // in_block. The last two areas cover nothing, one having no rows and the other ending left of
    // its start.
    const std::array areas{CellArea{0, 6, 1'048'576, 7}, CellArea{2, 3, 6, 7}, CellArea{0, 0, 0, 9},
                           CellArea{0, 5, 9, 2}};
    EXPECT_EQ(registry.cells().cells_in_areas(2, areas), expected);
}

TEST_F(Registry, DestroysObjectsAndCachesWithTheirWorkbook) {
    const std::string a = build(0, "a", 1);
    // The inner build runs first, so b comes from the first a and the new a from b. The names form
    // a circle, which must not keep the replaced note alive.
    build(0, "a", 2, {build(1, "b", 1, {a})});
    registry.cache<Note>().witness = witness;
    must(registries.workbook(8).store("a", Note{1, witness}, {}));
    EXPECT_EQ(registries.object_count(), 3U);
    // Counted are a and b, the note in the cache and the a of workbook 8. The cache is no object,
    // so object_count is 3.
    EXPECT_EQ(live_notes(), 4);

    registries.release_workbook(7);
    EXPECT_EQ(registries.object_count(), 1U);
    // What was kept of it is destroyed as the leftovers are shed, and a reset destroys all that is left.
    registries.leftovers().shed({});
    EXPECT_EQ(live_notes(), 1);
    registries.reset();
    EXPECT_EQ(live_notes(), 0);
    EXPECT_EQ(journal.entries, (Texts{"workbook 7", "reset"}));
}

// A walk of the graph for each read, or a recursion along it, would not come back from this.
TEST_F(Registry, RebuildsAVeryLongChain) {
    constexpr int length = 30'000;
    for (int value = 1; value <= 2; ++value) {
        std::string handle = build(0, "0", value);
        // In the second pass these rows keep the value 1, but each reads a handle with a new
        // number and so is built anew. The last serial is 30,000 after the first pass and 60,000
        // after the second.
        for (int row = 1; row < length; ++row)
            handle = build(row, std::to_string(row), 1, {handle});
        EXPECT_EQ(must(registry.resolve(handle))->serial, static_cast<std::uint64_t>(value * length));
    }
    EXPECT_EQ(live_notes(), length);

    // Released, it goes a few cells and objects at a time once its time is up, and in the end all of it.
    registries.release_workbook(7);
    registries.leftovers().shed({});
    EXPECT_GT(live_notes(), length - 100);
    // Starts at 1 for the shed above. A portion has to stay small enough that 30,000 notes take
    // more than 100 of them.
    int sheds = 1;
    for (; !registries.leftovers().empty(); ++sheds)
        registries.leftovers().shed({});
    EXPECT_EQ(live_notes(), 0);
    EXPECT_GT(sheds, 100);
}

}  // namespace
}  // namespace dravik::addin
