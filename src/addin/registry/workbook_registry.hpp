#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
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
#include "addin/registry/tracked_cell_table.hpp"
#include "addin/registry/workbook_id.hpp"
#include "addin/xl/worksheet_error.hpp"

namespace dravik::addin {

struct StoreOptions {
    /// A rebuilt object keeps the handle of the one it replaces. What was built from that one is outdated all the same.
    bool keep_revision = false;
    /// Lists the object under this text, as a context's inputs are listed under its handle.
    std::string_view group;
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

/// One workbook's objects on one thread, and the cells that keep them alive. The cells and what is known of their
/// places are a `TrackedCellTable`'s: the registry keeps the objects, their names and the call in progress, and hands
/// the table the objects where a call commits or rolls back, or a cell moves or is forgotten.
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

    /// For a registry released, which nothing reads again: destroys at most that many of its cells and objects, and
    /// answers how many.
    std::size_t shed(std::size_t most) {
        const std::size_t cells = cells_.shed(most);
        return cells + objects_.shed(most - cells);
    }
    /// What `shed` has to destroy.
    std::size_t part_count() const { return cells_.size() + objects_.size(); }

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

    /// A cell whose call failed lets go of all that it held. Answers whether the call was a cell's that repeated its
    /// last: from the place where the registry knew the cell, its answer and all that the registry and the engine
    /// keep of it the same as after that one.
    bool end_call(bool succeeded);

    /// Null between calls.
    const CallInProgress* current_call() const { return call_ ? &call_->identity : nullptr; }

    /// Of the objects that the call in progress has stored or reused, in that order.
    std::vector<std::string> produced_handles() const;

    /// A name for an object of the call in progress that no other call has, and that its recalculation has again.
    WorksheetResult<std::string> contribution_name() const;

    /// Sets or clears the diagnostic of the calling cell.
    void set_cell_message(std::optional<std::string> message);

    /// What the call in progress answers: a handle, or none for anything else, whether it failed, and a digest of the
    /// whole answer. Where the cell's formula is this one call, Excel shows it there.
    void note_answer(std::optional<std::string_view> handle, bool failed, std::size_t answer);

    /// The call in progress has replaced or removed its cell's engine job.
    void note_job_changed();

    /// Leaves each cell that has called since the last sweep what its last evaluation used, and answers whether any
    /// let go of something. Does nothing inside a call.
    bool sweep();

    /// The tracked cells and what is known of their places. What changes the objects that cells hold goes through the
    /// registry, which hands the table its objects.
    const TrackedCellTable& cells() const { return cells_; }
    TrackedCellTable& cells() { return cells_; }

    std::vector<CellId> cells_due_for_recalculation(SheetId sheet, bool companion_attached) const {
        return cells_.cells_due_for_recalculation(objects_, sheet, companion_attached);
    }
    std::vector<SheetId> sheets_due_for_recalculation(bool companion_attached) const {
        return cells_.sheets_due_for_recalculation(objects_, companion_attached);
    }
    void note_marked_for_recalculation(std::span<const CellId> cells, std::uint64_t calls_before) {
        cells_.note_marked_for_recalculation(objects_, cells, calls_before);
    }
    void claim_keys(const CellId& cell, std::span<const std::string> keys, std::optional<std::string> formula,
                    std::optional<std::string> shown_handle) {
        cells_.claim_keys(objects_, cell, keys, std::move(formula), std::move(shown_handle));
    }
    void move_cells(std::span<const CellMove> moves);
    void forget_cell(const CellId& cell, Names names = Names::GivenUp) { cells_.forget_cell(objects_, cell, names); }
    void forget_sheet(SheetId sheet) { cells_.forget_sheet(objects_, sheet); }

    std::vector<ListedObject> object_locations() const { return list_objects(workbook_, objects_, cells_.by_place()); }

private:
    struct Call {
        CallInProgress identity;
        /// None on a worker.
        std::optional<CommitRule> rule;
        const ExcelCells* excel = nullptr;
        /// Its worksheet name.
        std::string_view function;
        std::uint64_t last_serial_before;
        /// The browser's revision and the table's places' once the call had begun.
        std::uint64_t revision_before = 0;
        std::uint64_t places_before = 0;
        bool answered_as_before = false;
        bool job_changed = false;
        std::vector<std::shared_ptr<ObjectSlot>> reads;
        std::vector<std::shared_ptr<ObjectSlot>> products;
        /// The keys that it found free, or its own.
        std::vector<std::string> names_found_free;
    };

    std::string key_of(std::string_view kind, std::string_view name) const;
    WorksheetResult<ObjectSlot*> find_current(std::string_view handle) const;
    WorksheetResult<> check_defined_here(std::string_view key, std::string_view kind, std::string_view name);
    bool still_defines(const CellId& cell, std::string_view kind) const;
    void note_defining_function(std::string_view kind);
    std::optional<std::string> reuse(std::string_view key, const InputFingerprint& fingerprint);
    bool is_callers_own(const ObjectSlot& slot) const;
    void mark_produced(ObjectSlot& slot);
    void commit(const Call& call);
    void roll_back(const Call& call);
    void roll_back_on_worker(const Call& call);

    WorkbookId workbook_;
    BrowserRevision& browser_revision_;

    ObjectTable objects_;
    std::uint64_t last_serial_ = 0;
    std::unordered_map<std::type_index, std::shared_ptr<void>> caches_;

    std::optional<Call> call_;
    TrackedCellTable cells_;
    /// By kind, the worksheet functions that have defined an object of it here.
    std::map<std::string, std::vector<std::string>, std::less<>> defining_functions_;
};

}  // namespace dravik::addin
