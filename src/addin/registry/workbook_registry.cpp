#include "addin/registry/workbook_registry.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <limits>
#include <utility>

#include "addin/registry/formula_text.hpp"
#include "addin/registry/object_handle.hpp"
#include "dravik/core/diagnostic_text.hpp"

namespace dravik::addin {
namespace {

WorksheetResult<> check_revision(std::string_view text, const ObjectHandle& handle, const ObjectSlot& slot) {
    if (handle.revision == slot.record()->revision) return {};
    return refuse("stale object handle '{}'; current handle is '{}'", text, slot.handle());
}

}  // namespace

WorkbookRegistry::WorkbookRegistry(WorkbookId workbook, BrowserRevision& browser_revision, RegistryObserver& observer)
    : workbook_(workbook), browser_revision_(browser_revision), observer_(observer) {}

WorksheetResult<std::string> WorkbookRegistry::store(std::string_view name, StoredObject object,
                                                     InputFingerprint fingerprint, const StoreOptions& options) {
    DRAVIK_TRY(name, validate_object_name(name));
    const std::string key = object_key(workbook_, object.kind_name(), name);
    DRAVIK_CHECK(check_defined_here(key, name));
    if (auto handle = reuse(key, fingerprint)) return *std::move(handle);
    if (last_serial_ == std::numeric_limits<std::uint64_t>::max())
        return refuse("revision counter overflow for '{}'", key);

    const ObjectSlot* kept = options.keep_revision ? objects_.find(key) : nullptr;
    const std::uint64_t serial = ++last_serial_;
    ObjectRecord record{.object = std::move(object),
                        .fingerprint = std::move(fingerprint),
                        .revision = kept ? kept->record()->revision : serial,
                        .serial = serial,
                        .group = std::string(options.group)};
    std::span<const std::shared_ptr<ObjectSlot>> inputs;
    if (call_) inputs = call_->reads;
    ObjectSlot& slot = objects_.put(key, std::move(record), inputs);
    mark_produced(slot);
    browser_revision_.bump();
    return slot.handle();
}

WorksheetResult<std::optional<std::string>> WorkbookRegistry::reuse_if_unchanged(std::string_view name,
                                                                                 std::string_view kind,
                                                                                 const InputFingerprint& fingerprint) {
    DRAVIK_TRY(name, validate_object_name(name));
    const std::string key = object_key(workbook_, kind, name);
    DRAVIK_CHECK(check_defined_here(key, name));
    return reuse(key, fingerprint);
}

WorksheetResult<> WorkbookRegistry::check_defined_here(std::string_view key, std::string_view name) {
    if (!call_ || !call_->rule) return {};
    const ObjectSlot* slot = objects_.find_slot(key);
    if (!slot) return {};
    // A copy, as forgetting a cell changes the list and may take the slot away.
    const std::vector<CellId> producers(slot->producers().begin(), slot->producers().end());
    for (const CellId& producer : producers) {
        if (producer == call_->identity.cell) continue;
        if (still_defines(producer)) {
            const CellId& caller = call_->identity.cell;
            std::vector<std::string>& refused = cells_[caller].refused_keys;
            if (std::ranges::find(refused, key) == refused.end()) refused.emplace_back(key);
            refused_cells_.insert(caller);
            return refuse("object name '{}' is already defined in {}; choose another name", name,
                          call_->excel ? call_->excel->reference(producer) : diagnostic_text(producer));
        }
        // Its formula has been moved, cleared or overwritten since, or its sheet deleted, and the event that says so
        // is yet to come.
        forget_cell(producer);
    }
    return {};
}

bool WorkbookRegistry::still_defines(const CellId& cell) const {
    if (!call_->excel) return true;
    // Not the text of its last call: Excel rewrites that for another reference style, a renamed sheet that it reads or
    // rows inserted there, and tells no event. The cell stops defining once its own next call does not produce.
    if (const std::optional<std::string> shown = call_->excel->formula(cell)) return calls_our_functions(*shown);
    return call_->excel->has_sheet(cell.sheet);
}

bool WorkbookRegistry::is_free(std::string_view key) const {
    const ObjectSlot* slot = objects_.find_slot(key);
    return !slot || slot->producers().empty();
}

std::optional<std::string> WorkbookRegistry::reuse(std::string_view key, const InputFingerprint& fingerprint) {
    ObjectSlot* slot = objects_.find(key);
    if (!slot || !slot->has_current_inputs() || slot->record()->fingerprint != fingerprint) return std::nullopt;
    mark_produced(*slot);
    // The call may not have read them this time, but its cell must go on holding the inputs of what it produces.
    if (call_)
        for (const BuildLink& dependency : slot->dependencies())
            call_->reads.push_back(dependency.slot);
    return slot->handle();
}

void WorkbookRegistry::mark_produced(ObjectSlot& slot) {
    if (call_) call_->products.push_back(slot.shared_from_this());
}

WorksheetResult<ObjectSlot*> WorkbookRegistry::find_current(std::string_view handle) const {
    DRAVIK_TRY(const ObjectHandle parsed, ObjectHandle::parse(handle));
    ObjectSlot* slot = objects_.find(parsed);
    if (!slot) return refuse("object '{}' does not exist", handle);
    DRAVIK_CHECK(check_revision(handle, parsed, *slot));
    if (!slot->has_current_inputs())
        return refuse("object {} must be recalculated because dependency {} changed", handle,
                      slot->find_changed_dependency());
    return slot;
}

WorksheetResult<const ObjectRecord*> WorkbookRegistry::resolve(std::string_view handle) const {
    DRAVIK_TRY(const ObjectSlot* slot, find_current(handle));
    return slot->record();
}

WorksheetResult<BuildLink> WorkbookRegistry::current_build(std::string_view handle) const {
    DRAVIK_TRY(ObjectSlot* const slot, find_current(handle));
    return BuildLink{slot->shared_from_this(), slot->record()->serial};
}

WorksheetResult<const ObjectRecord*> WorkbookRegistry::get_dependency(std::string_view handle) {
    DRAVIK_TRY(ObjectSlot* const slot, find_current(handle));
    if (call_) call_->reads.push_back(slot->shared_from_this());
    return slot->record();
}

WorksheetResult<bool> WorkbookRegistry::remove(std::string_view handle) {
    DRAVIK_TRY(const ObjectHandle parsed, ObjectHandle::parse(handle));
    const ObjectSlot* slot = objects_.find(parsed);
    if (!slot) return false;
    DRAVIK_CHECK(check_revision(handle, parsed, *slot));
    objects_.erase(parsed.key);
    browser_revision_.bump();
    return true;
}

bool WorkbookRegistry::begin_call(const CellId& cell, std::optional<std::string> formula, const FunctionNames& function,
                                  CommitRule rule, const ExcelCells* excel) {
    TrackedCell& tracked = cells_[cell];
    if (tracked.formula != formula) {
        tracked.formula = std::move(formula);
        // What the old formula defined is free for other cells, and the new one defines only what it produces.
        tracked.holdings.stop_producing(objects_, cell);
        browser_revision_.bump();
    }
    const CallNumber number = tracked.numbering.next(function, tracked.formula, sweeps_);
    if (number.begins_evaluation) {
        tracked.holdings.begin_round();
        tracked.refused_keys.clear();
        refused_cells_.erase(cell);
    }
    tracked.ran_without_companion = rule == CommitRule::Replace;
    call_ = Call{.identity = {cell, std::string(function.internal), number.ordinal},
                 .rule = rule,
                 .excel = excel,
                 .last_serial_before = last_serial_};
    return number.begins_evaluation;
}

void WorkbookRegistry::begin_engine_call(CallInProgress call) {
    call_ = Call{.identity = std::move(call), .last_serial_before = last_serial_};
}

void WorkbookRegistry::end_call(bool succeeded) {
    const std::optional<Call> call = std::exchange(call_, std::nullopt);
    if (!call) return;
    if (call->rule)
        succeeded ? commit(*call) : roll_back(*call);
    else if (!succeeded)
        roll_back_on_worker(*call);
}

void WorkbookRegistry::commit(const Call& call) {
    TrackedCell& cell = cells_[call.identity.cell];
    if (call.rule == CommitRule::Replace) cell.holdings.begin_round();
    bool changed = false;
    for (const auto& slot : call.reads)
        changed |= cell.holdings.add(objects_, call.identity.cell, slot->key(), Use::Read);
    for (const auto& slot : call.products)
        changed |= cell.holdings.add(objects_, call.identity.cell, slot->key(), Use::Produced);

    if (call.rule == CommitRule::Replace) {
        const auto [released, stopped_producing] = cell.holdings.keep_this_round(objects_, call.identity.cell);
        changed |= released || stopped_producing;
    } else if (!cell.holdings.empty() && !std::exchange(cell.awaits_sweep, true)) {
        cells_to_sweep_.push_back(call.identity.cell);
    }
    if (changed) browser_revision_.bump();
}

void WorkbookRegistry::roll_back(const Call& call) {
    if (cells_[call.identity.cell].holdings.release_all(objects_, call.identity.cell)) browser_revision_.bump();
    for (const auto& slot : call.products)
        objects_.erase_unless_held(slot->key());
}

void WorkbookRegistry::roll_back_on_worker(const Call& call) {
    for (const auto& slot : call.products)
        if (slot->record() && slot->record()->serial > call.last_serial_before) objects_.erase(slot->key());
}

std::vector<std::string> WorkbookRegistry::produced_handles() const {
    std::vector<std::string> handles;
    if (!call_) return handles;
    for (const auto& slot : call_->products) {
        if (!slot->record()) continue;
        std::string handle = slot->handle();
        if (std::ranges::find(handles, handle) == handles.end()) handles.push_back(std::move(handle));
    }
    return handles;
}

WorksheetResult<std::string> WorkbookRegistry::contribution_name() const {
    if (!call_) return refuse("this contribution requires a worksheet caller");
    const auto& [cell, function, ordinal] = call_->identity;
    return formatted("input.{}.{}.{}.{}.{}", function, cell.sheet, cell.row, cell.column, ordinal);
}

void WorkbookRegistry::set_cell_message(std::optional<std::string> message) {
    if (!call_ || !call_->rule) return;
    TrackedCell& cell = cells_[call_->identity.cell];
    if (cell.message == message) return;
    cell.message = std::move(message);
    browser_revision_.bump();
}

bool WorkbookRegistry::sweep() {
    if (call_) return false;
    ++sweeps_;
    bool released = false;
    for (const CellId& id : std::exchange(cells_to_sweep_, {})) {
        const auto found = cells_.find(id);
        if (found == cells_.end()) continue;
        found->second.awaits_sweep = false;
        released |= found->second.holdings.keep_this_round(objects_, id).released;
    }
    return released;
}

std::vector<CellId> WorkbookRegistry::cells_in_areas(SheetId sheet, std::span<const CellArea> areas) const {
    return collect_cells_in_areas(cells_, sheet, areas);
}

std::vector<CellId> WorkbookRegistry::take_cells_due_for_recalculation(SheetId sheet, bool ran_without_companion) {
    std::vector<CellId> due;
    if (ran_without_companion)
        for (const CellId& cell : cells_in_areas(sheet, std::array{CellArea{}}))
            if (cells_.at(cell).ran_without_companion) due.push_back(cell);

    constexpr auto first = std::numeric_limits<std::int32_t>::min();
    for (auto cell = refused_cells_.lower_bound({sheet, first, first});
         cell != refused_cells_.end() && cell->sheet == sheet;) {
        std::vector<std::string>& refused = cells_.at(*cell).refused_keys;
        if (std::erase_if(refused, [&](const std::string& key) { return is_free(key); }) > 0) due.push_back(*cell);
        cell = refused.empty() ? refused_cells_.erase(cell) : std::next(cell);
    }
    std::ranges::sort(due);
    due.erase(std::ranges::unique(due).begin(), due.end());
    return due;
}

bool WorkbookRegistry::has_cells_due_for_recalculation(bool ran_without_companion) const {
    const auto refused_a_free_name = [&](const CellId& cell) {
        return std::ranges::any_of(cells_.at(cell).refused_keys, [&](const std::string& key) { return is_free(key); });
    };
    return std::ranges::any_of(refused_cells_, refused_a_free_name) ||
           (ran_without_companion &&
            std::ranges::any_of(cells_, [](const auto& entry) { return entry.second.ran_without_companion; }));
}

bool WorkbookRegistry::cell_formula_differs(const CellId& cell, std::string_view formula) const {
    const auto found = cells_.find(cell);
    return found != cells_.end() && found->second.formula && !formula_texts_equal(*found->second.formula, formula);
}

void WorkbookRegistry::forget_cell(const CellId& cell) {
    observer_.on_cell_forgotten(cell);
    const auto found = cells_.find(cell);
    if (found == cells_.end()) return;
    found->second.holdings.release_all(objects_, cell);
    refused_cells_.erase(cell);
    cells_.erase(found);
    browser_revision_.bump();
}

void WorkbookRegistry::forget_sheet(SheetId sheet) {
    for (const CellId& cell : cells_in_areas(sheet, std::array{CellArea{}}))
        forget_cell(cell);
}

std::vector<CellDiagnostic> WorkbookRegistry::diagnostics() const {
    std::vector<CellDiagnostic> diagnostics;
    for (const auto& [id, cell] : cells_)
        if (cell.message) diagnostics.push_back({id, *cell.message});
    return diagnostics;
}

}  // namespace dravik::addin
