#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "addin/registry/browser_revision.hpp"
#include "addin/registry/call_numbering.hpp"
#include "addin/registry/cell_area.hpp"
#include "addin/registry/object_listing.hpp"
#include "addin/registry/object_table.hpp"
#include "addin/registry/registry_observer.hpp"
#include "addin/registry/tracked_cells.hpp"
#include "addin/xl/cell_id.hpp"

namespace dravik::addin {

/// What the end of a call does to the objects that its cell holds.
enum class CommitRule : std::uint8_t {
    /// The cell holds what this call used, and no more. For when nothing will sweep.
    Replace,
    /// The cell holds that as well, until the next sweep leaves it what its last evaluation used.
    Accumulate,
};

/// The cells of one workbook that have called, by place, and what is known of each place: the formula that the cell
/// held at its last call and the one that Excel shows there now, the handle that it shows, the names that it was
/// refused, and whether it is due to be calculated again. The objects that the cells hold are the object table's,
/// which every operation that changes a holding is handed; a cell's names are its own products there.
/// How many times a tracked cell has come to be tracked or been forgotten, in any table.
std::uint64_t cells_come_or_gone_anywhere();

class TrackedCellTable {
public:
    /// Both must outlive the table.
    TrackedCellTable(BrowserRevision& browser_revision, RegistryObserver& observer);

    std::size_t size() const { return cells_.size(); }

    /// Forgets at most that many cells, silently, and answers how many: for a table that nothing reads again.
    std::size_t shed(std::size_t most);

    /// In the order of their places.
    const TrackedCells& by_place() const { return cells_; }

    bool tracks(const CellId& cell) const { return cells_.contains(cell); }

    /// In order, the cells that show an error from their last calls, as `TrackedCell::shows_an_error` tells.
    const std::set<CellId>& failing_cells() const { return failing_cells_; }

    /// Whether any cell of the sheet is tracked, which the first cell from its start tells.
    bool tracks_any_on(SheetId sheet) const {
        const auto first = cells_.lower_bound({sheet, 0, 0});
        return first != cells_.end() && first->first.sheet == sheet;
    }

    /// Counts the calls from cells so far.
    std::uint64_t calls_begun() const { return calls_begun_; }

    /// Changes whenever a cell comes to be tracked, moves or is forgotten, and differs between tables: what was learned
    /// of the tracked cells' places holds while it stays.
    std::uint64_t places_revision() const { return places_revision_; }

    /// Whether the tracked cell has begun a call since the table had counted `calls` of them.
    bool has_called_since(const CellId& cell, std::uint64_t calls) const {
        const auto found = cells_.find(cell);
        return found != cells_.end() && found->second.calls_at_last_call > calls;
    }

    /// The cell begins a call, tracked from now on if it was not. `formula` is none when Excel will not show it, as
    /// for one hidden on a protected sheet: the cell then still holds the formula that it was last known to hold. A
    /// formula of another shape than its last frees what the old one defined. `follows_own_call` tells that the last
    /// call from any cell was this one's, and that no calculation has ended since.
    CallNumber begin_call(ObjectTable& objects, const CellId& cell, std::optional<std::string> formula,
                          const FunctionNames& function, CommitRule rule, bool follows_own_call);

    /// The cell's call has succeeded, and it holds what the call read and produced as `rule` says.
    void commit_call(ObjectTable& objects, const CellId& cell, CommitRule rule,
                     std::span<const std::shared_ptr<ObjectSlot>> reads,
                     std::span<const std::shared_ptr<ObjectSlot>> products);

    /// The cell lets go of all that it held. Answers whether it held anything.
    bool release_all(ObjectTable& objects, const CellId& cell);

    /// The cell goes on holding the key as something read, where it produces it; a cell that is not tracked merely
    /// stops producing it.
    void stop_producing(ObjectTable& objects, const CellId& cell, std::string_view key);

    /// The cell was refused the key, which `holder` defined; or, without a holder, its call found the key free, or its
    /// own, and failed otherwise.
    void note_refusal(const CellId& cell, std::string_view key, std::optional<CellId> holder);

    /// Answers whether the cell's message changed.
    bool set_message(const CellId& cell, std::optional<std::string> message);

    /// What the cell's call of `function`, its worksheet name, answers: a handle, or none for anything else, whether
    /// it failed, and a digest of the whole answer. Where the cell's formula is this one call, Excel shows it there.
    /// Answers whether the cell's last call answered the same.
    bool note_answer(const CellId& cell, std::string_view function, std::optional<std::string_view> handle, bool failed,
                     std::size_t answer);

    /// Leaves each cell that has called since the last sweep what its last evaluation used, and answers whether any
    /// let go of something.
    bool sweep(ObjectTable& objects);
    bool awaits_sweep() const { return !cells_to_sweep_.empty(); }

    std::vector<CellId> cells_in_areas(SheetId sheet, std::span<const CellArea> areas) const;

    /// In order, the cells of the sheet that are due to be calculated again: those refused a name that has since passed
    /// to another cell or become free, or whose holder's sheet has been renamed, those that failed otherwise after
    /// finding a name free that another cell has taken since, as a fresh calculation in which that cell came first
    /// would have refused them, those whose formula was replaced unheard, and, once the companion is attached, those
    /// whose last call ran without it.
    std::vector<CellId> cells_due_for_recalculation(const ObjectTable& objects, SheetId sheet,
                                                    bool companion_attached) const;

    /// In order, each once, the sheets that have cells due for recalculation.
    std::vector<SheetId> sheets_due_for_recalculation(const ObjectTable& objects, bool companion_attached) const;

    /// No cell of Excel's holds the topic of the tracked cell's jobs any more, which are gone: the cell is due to be
    /// calculated again, until it calls.
    void note_subscription_lost(const CellId& cell);

    /// The sheet has a new name: the refusals that name a cell of it are due, on every sheet.
    void note_sheet_renamed(SheetId sheet);

    /// These cells have been marked for Excel to calculate: what made them due is settled. Excel may have calculated
    /// them before the marking returned, and what their calls since `calls_before`, the count of calls begun before the
    /// marking, made them due for is new: a refusal, or a call without the companion, stays, and so does a cell's being
    /// due for a refusal that is outdated already.
    void note_marked_for_recalculation(const ObjectTable& objects, std::span<const CellId> cells,
                                       std::uint64_t calls_before);

    /// Whether Excel's report of a cell's formula differs from the formula of its last call; false when that is
    /// unknown.
    bool cell_formula_differs(const CellId& cell, std::string_view formula) const;

    /// Whether the formula can be the cell's as Excel rewrites it without an edit, for another reference style, a
    /// renamed sheet, or rows and columns that came and went: of the same shape.
    bool cell_formula_rewritten_as(const CellId& cell, std::string_view formula) const;

    /// As of its last call that could read it, or as learned since; none when that is unknown or the cell is not
    /// tracked.
    std::optional<std::string> last_formula(const CellId& cell) const;

    /// As `last_formula`, but none too where the cell's last call could not read it: what Excel holds there is then to
    /// be learned, as for a cell whose formula is not known.
    std::optional<std::string> last_read_formula(const CellId& cell) const;

    /// As the workbook holds it now, as far as the table knows: what Excel was last seen to show at its place since
    /// its last call, or else that call's formula. None when that is unknown or the cell is not tracked.
    std::optional<std::string> present_formula(const CellId& cell) const;

    /// Calls `visit` (cell, tracked) for each tracked cell from `first` on, in order, until `visit` answers false,
    /// without a copy.
    template <class Visit>
    void visit_from(const CellId& first, Visit visit) const {
        for (auto entry = cells_.lower_bound(first); entry != cells_.end(); ++entry)
            if (!visit(entry->first, entry->second)) return;
    }

    /// The same, as `visit` (cell, formula, tracked). The formula is the one that its place is expected to show: none
    /// where `last_read_formula` gives none, and otherwise `present_formula`.
    template <class Visit>
    void visit_formulas_from(const CellId& first, Visit visit) const {
        const std::optional<std::string> unread;
        for (auto entry = cells_.lower_bound(first); entry != cells_.end(); ++entry) {
            const TrackedCell& tracked = entry->second;
            if (!visit(entry->first, tracked.formula_unread ? unread : addin::present_formula(tracked), tracked))
                return;
        }
    }

    /// The handle that Excel shows in the cell, as its last call answered it; none when it shows no handle of this
    /// workbook's, or the cell is not tracked.
    std::optional<std::string> shown_handle(const CellId& cell) const;

    /// A pass takes the tracked cell to stay at its place, which shows `shown`, none for what is no text, though it may
    /// hold another cell, and has Excel calculate it: until its next call, the place is as it was while it shows that.
    void note_shown_until_called(const CellId& cell, std::optional<std::string> shown);

    /// In order, the tracked cells whose formula is not known and may yet be learned: each has called only while its
    /// formula was hidden, or last called so, or has claimed a cut cell's names where Excel wrote the moved text anew,
    /// and neither has a change named it since nor has Excel failed to show it outside a call.
    std::vector<CellId> cells_of_unknown_formula() const;

    /// A change has named the cell, and may have given it another formula. Where its formula is not known, what Excel
    /// holds there is then not learned: the cell's next call that reads it tells whether it is another.
    void note_named_by_change(const CellId& cell);

    /// What Excel holds in a tracked cell whose formula is not known, as read outside any call. It counts as the
    /// formula of its last call, and so does not end what the cell defines. Ignored for a cell that a change has named
    /// since that call. Where the last call could not read it and took one of another shape for it, the cell is due to
    /// be calculated again, and `formula_replaced_unheard` tells so until it calls.
    void learn_formula(const CellId& cell, std::string formula);

    /// Whether a formula of another shape than the one that the cell's last call was taken to run has been learned
    /// since that call, so that the call may have left jobs of a formula that the cell no longer holds.
    bool formula_replaced_unheard(const CellId& cell) const;

    /// What Excel shows, read outside any call, at the place of a tracked cell whose formula is known: that formula in
    /// another form, or as Excel rewrites references for a renamed sheet or for rows and columns that came and went.
    /// It is the cell's present formula until its next call reads one. Excel calculates nothing and tells of nothing
    /// when it rewrites a formula for a rename. Answers whether the cell is tracked.
    bool note_formula_shown(const CellId& cell, std::string_view formula);

    /// Excel, asked outside any call, shows the tracked cell without a formula or cannot say it: the cell's formula is
    /// not to be learned, and stays unknown until a call reads it.
    void note_formula_unlearnable(const CellId& cell);

    /// The label given to the cell through Excel, 0 for none.
    void note_label(const CellId& cell, std::uint64_t label);
    std::uint64_t label(const CellId& cell) const;

    /// The keys of what the cell defines.
    std::vector<std::string> keys_defined_by(const CellId& cell) const;

    /// The name of the input that the cell's call of `function` of that ordinal contributed at its last call, named
    /// after the place where the cell first made it: a cell keeps it wherever Excel moves it, so that neither its
    /// handle nor its context is made anew for a move. None where its last call contributed none.
    std::optional<std::string> kept_contribution(const CellId& cell, std::string_view function,
                                                 std::uint64_t ordinal) const;

    /// A call at the place after which the cell's input is named has taken the name, as one of a cell that came there
    /// since the cell moved away: the cell is due to be calculated again, until it calls, to name its input anew.
    void note_name_taken(const CellId& cell);

    /// The cell defines these keys, as the forgotten cell whose formula Excel has moved there did, until its own next
    /// call says what it defines. The formula is that cell's where Excel shows it there as it was, so that an edit of
    /// the cell is seen as one; none where Excel has written it anew. The handle is the one that the forgotten cell
    /// showed, which Excel shows there until the cell is calculated, and which tells it from a neighbour of the same
    /// formula that lines coming and going unheard bring to its place.
    void claim_keys(ObjectTable& objects, const CellId& cell, std::span<const std::string> keys,
                    std::optional<std::string> formula, std::optional<std::string> shown_handle);

    /// Each cell goes where Excel has moved it, with all that it holds, defines and was refused, as one change: a cell
    /// may move to where another was. A tracked cell at a destination that does not move itself has been pasted over,
    /// and is forgotten. The engine's jobs and what it knew of each cell go with it, so that a cell that Excel moved
    /// without calculating it keeps its answers. No two cells may move to one place.
    void move_cells(ObjectTable& objects, std::span<const CellMove> moves);

    /// The cell has left its place for one that is not known yet: the engine forgets its jobs there, while the cell
    /// keeps what it holds and defines until it is found elsewhere, and moves, or is forgotten. Found elsewhere before
    /// it calls again, it is due for Excel to calculate there, since what it shows may wait for those jobs.
    void note_cell_left(const CellId& cell);

    /// The cell lets go of all that it held and defined, and the engine of all that it knew of the cell, whether the
    /// table tracked it or not.
    void forget_cell(ObjectTable& objects, const CellId& cell, Names names = Names::GivenUp);
    void forget_sheet(ObjectTable& objects, SheetId sheet);

    /// In the order of the cells.
    std::vector<CellDiagnostic> diagnostics() const;

private:
    /// Its name has become free, or passed to another cell, or its holder's sheet has been renamed; or the name that
    /// the cell found free is another cell's now.
    bool is_outdated(const ObjectTable& objects, const CellId& cell, const Refusal& refusal) const;
    bool is_due(const ObjectTable& objects, const CellId& cell, const TrackedCell& tracked,
                bool companion_attached) const;
    /// Counts the cell again after a change of its formula; `was_counted` tells whether it counted as unknown before.
    void count_unknown_formula(bool was_counted, const TrackedCell& tracked);

    BrowserRevision& browser_revision_;
    RegistryObserver& observer_;

    /// The cell's entry, made where it is not tracked yet, and whether it was made.
    std::pair<TrackedCells::iterator, bool> track(const CellId& cell);

    TrackedCells cells_;
    std::vector<CellId> cells_to_sweep_;
    /// The cells whose `refusals` are not empty.
    std::set<CellId> refused_cells_;
    std::set<CellId> failing_cells_;
    RecentShapes recent_shapes_;
    /// The cells due until they call: their jobs went, since their last call, with a topic that no cell of Excel's
    /// holds, or a cell at their first place took the name of their input.
    std::set<CellId> cells_unsubscribed_;
    /// The cells whose formula was replaced unheard, until they are marked for Excel to calculate or call.
    std::set<CellId> cells_replaced_unheard_;
    /// Those whose jobs the engine let go of when they left their places, until they call again.
    std::set<CellId> cells_left_;
    /// The cells whose last call was committed by `CommitRule::Replace`, since nothing swept: each may hold less than
    /// its formula uses, or have been refused for want of what sweeps.
    std::set<CellId> cells_run_without_companion_;
    std::uint64_t sweeps_ = 0;
    std::uint64_t calls_begun_ = 0;
    std::uint64_t places_revision_;
    /// The tracked cells whose formula is not known, or was not read by their last call.
    std::size_t unknown_formulas_ = 0;
};

}  // namespace dravik::addin
