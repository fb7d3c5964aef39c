#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "addin/registry/browser_revision.hpp"
#include "addin/registry/excel_cells.hpp"
#include "addin/registry/object_listing.hpp"
#include "addin/registry/object_table.hpp"
#include "addin/registry/registry_observer.hpp"
#include "addin/registry/tracked_cells.hpp"
#include "addin/registry/workbook_id.hpp"
#include "addin/xl/worksheet_error.hpp"

namespace dravik::addin {

struct StoreOptions {
    /// A rebuilt object keeps the handle of the one it replaces. What was built from that one is outdated all the same.
    bool keep_revision = false;
    /// Lists the object under this text, as a context's inputs are listed under its handle.
    std::string_view group;
};

/// What the end of a call does to the objects that its cell holds.
enum class CommitRule : std::uint8_t {
    /// The cell holds what this call used, and no more. For when nothing will sweep.
    Replace,
    /// The cell holds that as well, until the next sweep leaves it what its last evaluation used.
    Accumulate,
};

/// Where Excel has moved a cell: rows or columns came or went before it, or it was cut and pasted.
struct CellMove {
    CellId from;
    CellId to;
};

struct CallInProgress {
    CellId cell;
    /// The internal name.
    std::string function;
    std::uint64_t ordinal;
    /// What the call stores is its own whatever its name, as what the engine builds for a cell is: an object of the
    /// same kind and name that another call stores stands beside it instead of replacing it.
    bool owns_its_names = false;
    /// Tells apart calls of one place whose objects must stand side by side all the same, as where a cell moved away
    /// or shares another's object while the call made at its old place since builds one of its own.
    std::uint32_t occupant = 0;
};

/// One workbook's objects on one thread, and the cells that keep them alive.
///
/// Objects are stored and read inside a call. An object depends on all that its call had read when it was stored, and
/// is refused once any of that has been rebuilt or removed. A cell that defines an object keeps its name to itself: the
/// same kind and name from another cell would replace what that cell's readers price on. It keeps it wherever Excel
/// moves it, until its formula is gone or calls no function that defines that kind, its own call no longer produces
/// the name, or its sheet is gone. Whenever a name passes to another cell or becomes free, or its holder's sheet is
/// renamed, the cells refused it are due to be calculated again, and so, once another cell defines a name, are those
/// whose call found it free and then failed otherwise: a refusal does not depend on which cell Excel calculated first.
/// Every failure is #VALUE! with a message.
class WorkbookRegistry {
public:
    WorkbookRegistry(WorkbookId workbook, BrowserRevision& browser_revision, RegistryObserver& observer);

    WorkbookId workbook_id() const { return workbook_; }
    std::size_t object_count() const { return objects_.size(); }
    std::size_t tracked_cell_count() const { return cells_.size(); }

    /// The handle. An object of this kind and name stays, and keeps its handle, when it was built from the same
    /// fingerprint and its inputs are current. Fails when another cell defines the kind and name.
    WorksheetResult<std::string> store(std::string_view name, StoredObject object, InputFingerprint fingerprint,
                                       const StoreOptions& options = {});

    /// The handle when `store` would keep the stored object, which then counts as this call's: there is no need to
    /// build. Fails as `store` does for a name that another cell defines.
    WorksheetResult<std::optional<std::string>> reuse_if_unchanged(std::string_view name, std::string_view kind,
                                                                   const InputFingerprint& fingerprint);

    /// `reuse_if_unchanged`, or else `store` of what `build` gives, which is a result of something storable.
    template <class Build>
    WorksheetResult<std::string> reuse_or_build(std::string_view name, std::string_view kind,
                                                InputFingerprint fingerprint, Build build) {
        DRAVIK_TRY(std::optional<std::string> unchanged, reuse_if_unchanged(name, kind, fingerprint));
        if (unchanged) return *std::move(unchanged);
        DRAVIK_TRY(auto built, build());
        return store(name, std::move(built), std::move(fingerprint));
    }

    /// The record behind a current handle, in constant time. It stays valid until its key is stored again or let go.
    WorksheetResult<const ObjectRecord*> resolve(std::string_view handle) const;

    /// The build behind a current handle, which can later tell whether the handle still resolves to it without looking
    /// the handle up. It can tell only while this registry lives.
    WorksheetResult<BuildLink> current_build(std::string_view handle) const;

    /// `resolve`, noting that the call in progress has read the object.
    WorksheetResult<const ObjectRecord*> get_dependency(std::string_view handle);

    template <Storable T>
    WorksheetResult<std::shared_ptr<const T>> get(std::string_view handle) {
        DRAVIK_TRY(const ObjectRecord* record, get_dependency(handle));
        return record->object.get<T>();
    }

    /// False when there is no such object; fails for a malformed or stale handle.
    WorksheetResult<bool> remove(std::string_view handle);

    /// In byte order, those with outdated inputs too.
    std::vector<std::string> handles_in_group(std::string_view group) const { return objects_.handles_in_group(group); }

    /// This registry's one `Cache`, made on first use. It goes when the registry does.
    template <class Cache>
    Cache& cache() {
        std::shared_ptr<void>& held = caches_[typeid(Cache)];
        if (!held) held = std::make_shared<Cache>();
        return *static_cast<Cache*>(held.get());
    }

    /// Starts a call from a cell, and answers whether it begins a new evaluation of that cell. `formula` is none when
    /// Excel will not show it, as for one hidden on a protected sheet: the cell then still holds the formula that it
    /// was last known to hold. `follows_own_call` tells that the last call from any cell was this one's, and that no
    /// calculation has ended since. Without `excel`, every cell counts as still holding the formula of its last call.
    /// It must outlast the call.
    bool begin_call(const CellId& cell, std::optional<std::string> formula, const FunctionNames& function,
                    CommitRule rule, const ExcelCells* excel = nullptr, bool follows_own_call = true);

    /// Starts a call that a worker makes on a cell's behalf. No cell is tracked: what it stores stays until replaced
    /// or removed, and a failure takes away only what this very call built.
    void begin_engine_call(CallInProgress call);

    /// A cell whose call failed lets go of all that it held.
    void end_call(bool succeeded);

    /// Null between calls.
    const CallInProgress* current_call() const { return call_ ? &call_->identity : nullptr; }

    /// Of the objects that the call in progress has stored or reused, in that order.
    std::vector<std::string> produced_handles() const;

    /// A name for an object of the call in progress that no other call has, and that its recalculation has again.
    WorksheetResult<std::string> contribution_name() const;

    /// Sets or clears the diagnostic of the calling cell.
    void set_cell_message(std::optional<std::string> message);

    /// What the call in progress answers: a handle, or none for anything else, and whether it failed. Where the cell's
    /// formula is this one call, Excel shows it there.
    void note_answer(std::optional<std::string_view> handle, bool failed);

    /// Leaves each cell that has called since the last sweep what its last evaluation used, and answers whether any
    /// let go of something. Does nothing inside a call.
    bool sweep();
    bool awaits_sweep() const { return !cells_to_sweep_.empty(); }

    std::vector<CellId> cells_in_areas(SheetId sheet, std::span<const CellArea> areas) const;

    /// In order, the cells of the sheet that are due to be calculated again: those refused a name that has since passed
    /// to another cell or become free, or whose holder's sheet has been renamed, those that failed otherwise after
    /// finding a name free that another cell has taken since, as a fresh calculation in which that cell came first
    /// would have refused them, those whose formula was replaced unheard, and, once the companion is attached, those
    /// whose last call ran without it.
    std::vector<CellId> cells_due_for_recalculation(SheetId sheet, bool companion_attached) const;

    /// In order, each once, the sheets that have cells due for recalculation.
    std::vector<SheetId> sheets_due_for_recalculation(bool companion_attached) const;

    /// No cell of Excel's holds the topic of the tracked cell's jobs any more, which are gone: the cell is due to be
    /// calculated again, until it calls.
    void note_subscription_lost(const CellId& cell);

    /// The sheet has a new name: the refusals that name a cell of it are due, on every sheet.
    void note_sheet_renamed(SheetId sheet);

    /// These cells have been marked for Excel to calculate: what made them due is settled. Excel may have calculated
    /// them before the marking returned, and what their calls since `calls_before`, the count of calls begun before the
    /// marking, made them due for is new: a refusal, or a call without the companion, stays, and so does a cell's being
    /// due for a refusal that is outdated already.
    void note_marked_for_recalculation(std::span<const CellId> cells, std::uint64_t calls_before);

    /// Whether Excel's report of a cell's formula differs from the formula of its last call; false when that is
    /// unknown.
    bool cell_formula_differs(const CellId& cell, std::string_view formula) const;

    bool tracks(const CellId& cell) const { return cells_.contains(cell); }

    /// Whether the tracked cell has begun a call since the registry had begun `calls` of them.
    bool has_called_since(const CellId& cell, std::uint64_t calls) const {
        const auto found = cells_.find(cell);
        return found != cells_.end() && found->second.calls_at_last_call > calls;
    }

    /// As of its last call that could read it, or as learned since; none when that is unknown or the cell is not
    /// tracked.
    std::optional<std::string> last_formula(const CellId& cell) const;

    /// As `last_formula`, but none too where the cell's last call could not read it: what Excel holds there is then to
    /// be learned, as for a cell whose formula is not known.
    std::optional<std::string> last_read_formula(const CellId& cell) const;

    /// As the workbook holds it now, as far as the registry knows: what Excel was last seen to show at its place since
    /// its last call, or else that call's formula. None when that is unknown or the cell is not tracked.
    std::optional<std::string> present_formula(const CellId& cell) const;

    /// Calls `visit` (cell, formula, tracked) for each tracked cell from `first` on, in order, until `visit` answers
    /// false, without a copy. The formula is the one that its place is expected to show: none where
    /// `last_read_formula` gives none, and otherwise `present_formula`.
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
    /// registry's, or the cell is not tracked.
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
    /// when it rewrites a formula for a rename.
    void note_formula_shown(const CellId& cell, std::string formula);

    /// Excel, asked outside any call, shows the tracked cell without a formula or cannot say it: the cell's formula is
    /// not to be learned, and stays unknown until a call reads it.
    void note_formula_unlearnable(const CellId& cell);

    /// The keys of what the cell defines.
    std::vector<std::string> keys_defined_by(const CellId& cell) const;

    /// The cell defines these keys, as the forgotten cell whose formula Excel has moved there did, until its own next
    /// call says what it defines. The formula is that cell's where Excel shows it there as it was, so that an edit of
    /// the cell is seen as one; none where Excel has written it anew. The handle is the one that the forgotten cell
    /// showed, which Excel shows there until the cell is calculated, and which tells it from a neighbour of the same
    /// formula that lines coming and going unheard bring to its place.
    void claim_keys(const CellId& cell, std::span<const std::string> keys, std::optional<std::string> formula,
                    std::optional<std::string> shown_handle);

    /// Counts the calls from cells so far.
    std::uint64_t calls_begun() const { return calls_begun_; }

    /// Each cell goes where Excel has moved it, with all that it holds, defines and was refused, as one change: a cell
    /// may move to where another was. A tracked cell at a destination that does not move itself has been pasted over,
    /// and is forgotten. The engine forgets what it knew of the cells' old places, and learns the new ones when they
    /// are next calculated.
    void move_cells(std::span<const CellMove> moves);

    /// The cell has left its place for one that is not known yet: the engine forgets its jobs there, while the cell
    /// keeps what it holds and defines until it is found elsewhere, and moves, or is forgotten.
    void note_cell_left(const CellId& cell) { observer_.on_cell_forgotten(cell); }

    void forget_cell(const CellId& cell);
    void forget_sheet(SheetId sheet);

    std::vector<ListedObject> object_locations() const { return list_objects(workbook_, objects_, cells_); }

    /// In the order of the cells.
    std::vector<CellDiagnostic> diagnostics() const;

private:
    struct Call {
        CallInProgress identity;
        /// None on a worker.
        std::optional<CommitRule> rule;
        const ExcelCells* excel = nullptr;
        /// Its worksheet name.
        std::string_view function;
        std::uint64_t last_serial_before;
        std::vector<std::shared_ptr<ObjectSlot>> reads;
        std::vector<std::shared_ptr<ObjectSlot>> products;
        /// The keys that it found free, or its own.
        std::vector<std::string> names_found_free;
    };

    std::string key_of(std::string_view kind, std::string_view name) const;
    WorksheetResult<ObjectSlot*> find_current(std::string_view handle) const;
    WorksheetResult<> check_defined_here(std::string_view key, std::string_view kind, std::string_view name);
    bool still_defines(const CellId& cell, std::string_view kind) const;
    /// Its name has become free, or passed to another cell, or its holder's sheet has been renamed; or the name that
    /// the cell found free is another cell's now.
    bool is_outdated(const CellId& cell, const Refusal& refusal) const;
    void note_refusal(const CellId& cell, std::string_view key, std::optional<CellId> holder);
    bool is_due(const CellId& cell, const TrackedCell& tracked, bool companion_attached) const;
    void note_defining_function(std::string_view kind);
    std::optional<std::string> reuse(std::string_view key, const InputFingerprint& fingerprint);
    void mark_produced(ObjectSlot& slot);
    void commit(const Call& call);
    void roll_back(const Call& call);
    void roll_back_on_worker(const Call& call);
    /// Counts the cell again after a change of its formula; `was_counted` tells whether it counted as unknown before.
    void count_unknown_formula(bool was_counted, const TrackedCell& tracked);

    WorkbookId workbook_;
    BrowserRevision& browser_revision_;
    RegistryObserver& observer_;

    ObjectTable objects_;
    std::uint64_t last_serial_ = 0;
    std::unordered_map<std::type_index, std::shared_ptr<void>> caches_;

    std::optional<Call> call_;
    TrackedCells cells_;
    std::vector<CellId> cells_to_sweep_;
    /// The cells whose `refusals` are not empty.
    std::set<CellId> refused_cells_;
    /// The cells whose jobs went, since their last call, with a topic that no cell of Excel's holds.
    std::set<CellId> cells_unsubscribed_;
    /// The cells whose formula was replaced unheard, until they are marked for Excel to calculate or call.
    std::set<CellId> cells_replaced_unheard_;
    /// The cells whose last call was committed by `CommitRule::Replace`, since nothing swept: each may hold less than
    /// its formula uses, or have been refused for want of what sweeps.
    std::set<CellId> cells_run_without_companion_;
    /// By kind, the worksheet functions that have defined an object of it here.
    std::map<std::string, std::vector<std::string>, std::less<>> defining_functions_;
    std::uint64_t sweeps_ = 0;
    std::uint64_t calls_begun_ = 0;
    /// The tracked cells whose formula is not known, or was not read by their last call.
    std::size_t unknown_formulas_ = 0;
};

}  // namespace dravik::addin
