#include "addin/registry/workbook_registry.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <limits>
#include <unordered_set>
#include <utility>

#include "addin/registry/formula_text.hpp"
#include "addin/registry/object_handle.hpp"
#include "dravik/core/diagnostic_text.hpp"

namespace dravik::addin {
namespace {

WorksheetResult<> check_revision(std::string_view text, const ObjectHandle& handle, const ObjectSlot& slot,
                                 bool is_own_handle = false) {
    if (handle.revision == slot.record()->revision) return {};
    if (is_own_handle) return refuse("object {} must be recalculated because it was built again", slot.description());
    return refuse("stale object handle '{}'; current handle is '{}'", text, slot.handle());
}

/// A formula read outside a call is written in the A1 style, where a call reads it in the workbook's own style. It is
/// the same formula where the shape is the same: an edit would have had the cell forgotten.
bool is_learned_form_of(const TrackedCell& tracked, std::string_view formula) {
    return tracked.formula_learned && tracked.formula && formula_shape(*tracked.formula) == formula_shape(formula);
}

/// Whether `unknown_formulas_` counts the cell: its formula is not known, or its last call did not read it.
bool counts_as_unknown(const TrackedCell& tracked) {
    return !tracked.formula || tracked.formula_unread;
}

}  // namespace

WorkbookRegistry::WorkbookRegistry(WorkbookId workbook, BrowserRevision& browser_revision, RegistryObserver& observer)
    : workbook_(workbook), browser_revision_(browser_revision), observer_(observer) {}

WorksheetResult<std::string> WorkbookRegistry::store(std::string_view name, StoredObject object,
                                                     InputFingerprint fingerprint, const StoreOptions& options) {
    DRAVIK_TRY(name, validate_object_name(name));
    const std::string key = key_of(object.kind_name(), name);
    DRAVIK_CHECK(check_defined_here(key, object.kind_name(), name));
    note_defining_function(object.kind_name());
    if (auto handle = reuse(key, fingerprint)) return *std::move(handle);
    if (last_serial_ == std::numeric_limits<std::uint64_t>::max())
        return refuse("revision counter overflow for {} '{}'", object.kind_name(), name);

    const ObjectSlot* kept = options.keep_revision ? objects_.find(key) : nullptr;
    const std::uint64_t serial = ++last_serial_;
    ObjectRecord record{.object = std::move(object),
                        .fingerprint = std::move(fingerprint),
                        .revision = kept ? kept->record()->revision : serial,
                        .serial = serial,
                        .group = std::string(options.group)};
    std::span<const std::shared_ptr<ObjectSlot>> inputs;
    if (call_) inputs = call_->reads;
    ObjectSlot& slot = objects_.put(key, name, std::move(record), inputs);
    mark_produced(slot);
    browser_revision_.bump();
    return slot.handle();
}

WorksheetResult<std::optional<std::string>> WorkbookRegistry::reuse_if_unchanged(std::string_view name,
                                                                                 std::string_view kind,
                                                                                 const InputFingerprint& fingerprint) {
    DRAVIK_TRY(name, validate_object_name(name));
    const std::string key = key_of(kind, name);
    DRAVIK_CHECK(check_defined_here(key, kind, name));
    note_defining_function(kind);
    return reuse(key, fingerprint);
}

std::string WorkbookRegistry::key_of(std::string_view kind, std::string_view name) const {
    std::string key = object_key(workbook_, kind, name);
    if (!call_ || !call_->identity.owns_its_names) return key;
    // The cell and the ordinal of the call there keep two calls' objects of one name apart.
    const CallInProgress& call = call_->identity;
    key = formatted("{}@{}.{}.{}.{}", key, call.cell.sheet, call.cell.row, call.cell.column, call.ordinal);
    return call.occupant == 0 ? key : formatted("{}.{}", key, call.occupant);
}

WorksheetResult<> WorkbookRegistry::check_defined_here(std::string_view key, std::string_view kind,
                                                       std::string_view name) {
    if (!call_ || !call_->rule) return {};
    const WorksheetResult<std::string> own_name = contribution_name();
    const bool is_own_contribution = own_name && *own_name == name;
    if (!is_own_contribution && std::ranges::find(call_->names_found_free, key) == call_->names_found_free.end())
        call_->names_found_free.emplace_back(key);
    const ObjectSlot* slot = objects_.find_slot(key);
    if (!slot) return {};
    // The producers are copied, as forgetting a cell changes the list and may take the slot away.
    const std::vector<CellId> producers(slot->producers().begin(), slot->producers().end());
    for (const CellId& producer : producers) {
        if (producer == call_->identity.cell) continue;
        if (is_own_contribution) {
            // The add-in makes this name for the caller's place, so a cell that holds it has moved away from there
            // since, and makes the name of its new place when it is calculated again.
            if (const auto moved = cells_.find(producer); moved != cells_.end())
                moved->second.holdings.stop_producing(objects_, producer, key);
            else
                objects_.stop_producing(objects_.slot_of(key), producer);
            browser_revision_.bump();
            continue;
        }
        if (still_defines(producer, kind)) {
            std::erase(call_->names_found_free, key);
            note_refusal(call_->identity.cell, key, producer);
            return refuse("object name '{}' is already defined in {}; choose another name", name,
                          call_->excel ? call_->excel->reference(producer) : diagnostic_text(producer));
        }
        // The producer's formula has been cleared or overwritten since, or its sheet deleted, and the event that says
        // so is yet to come.
        forget_cell(producer);
    }
    return {};
}

bool WorkbookRegistry::still_defines(const CellId& cell, std::string_view kind) const {
    if (!call_->excel) return true;
    // What Excel holds in the cell now is asked, not the text of its last call: Excel rewrites that for another
    // reference style, a renamed sheet that it reads or rows inserted there, and tells no event. The cell stops
    // defining once its own next call does not produce.
    const ShownFormula shown = call_->excel->formula(cell);
    if (holds_no_formula(shown)) return false;
    if (const std::string* formula = shown_text(shown)) {
        const auto functions = defining_functions_.find(kind);
        return functions != defining_functions_.end() && calls_any_of(*formula, functions->second);
    }
    return call_->excel->has_sheet(cell.sheet);
}

void WorkbookRegistry::note_defining_function(std::string_view kind) {
    if (!call_ || call_->function.empty()) return;
    auto functions = defining_functions_.find(kind);
    if (functions == defining_functions_.end()) functions = defining_functions_.emplace(kind, 0).first;
    if (std::ranges::find(functions->second, call_->function) == functions->second.end())
        functions->second.emplace_back(call_->function);
}

void WorkbookRegistry::note_refusal(const CellId& cell, std::string_view key, std::optional<CellId> holder) {
    std::vector<Refusal>& refusals = cells_[cell].refusals;
    std::erase_if(refusals, [&](const Refusal& refusal) { return refusal.key == key; });
    refusals.push_back({.key = std::string(key), .holder = holder, .calls_when_made = calls_begun_});
    refused_cells_.insert(cell);
}

bool WorkbookRegistry::is_outdated(const CellId& cell, const Refusal& refusal) const {
    if (refusal.holder_renamed) return true;
    const ObjectSlot* slot = objects_.find_slot(refusal.key);
    if (!refusal.holder)
        return slot && std::ranges::any_of(slot->producers(), [&](const CellId& producer) { return producer != cell; });
    return !slot || std::ranges::find(slot->producers(), *refusal.holder) == slot->producers().end();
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
    // A worker resolves only the handles that it made itself, which no cell shows.
    DRAVIK_CHECK(check_revision(handle, parsed, *slot, call_ && !call_->rule));
    if (!slot->has_current_inputs())
        return refuse("object {} must be recalculated because its dependency {} changed", slot->description(),
                      slot->find_changed_dependency().description());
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
                                  CommitRule rule, const ExcelCells* excel, bool follows_own_call) {
    auto [entry, is_new] = cells_.try_emplace(cell);
    TrackedCell& tracked = entry->second;
    const bool was_counted = !is_new && counts_as_unknown(tracked);
    // A formula that Excel will not show is taken to be unchanged, as the event of an edit would have said otherwise;
    // but with events off there is none, so the timer's pass learns what the cell holds.
    tracked.formula_unread = !formula && tracked.formula.has_value();
    if (formula) {
        const bool replaced = tracked.formula != formula && !is_learned_form_of(tracked, *formula);
        const bool shows_another = addin::present_formula(tracked) != formula;
        tracked.formula = std::move(formula);
        tracked.shown_formula.reset();
        tracked.formula_learned = false;
        tracked.learns_no_formula = false;
        // What the old formula defined is free for other cells, and the new one defines only what it produces.
        if (replaced) {
            tracked.holdings.stop_producing(objects_, cell);
            tracked.shown_handle.reset();
            tracked.shows_an_error = false;
        }
        if (replaced || shows_another) browser_revision_.bump();
    }
    count_unknown_formula(was_counted, tracked);
    const CallNumber number = tracked.numbering.next(function, tracked.formula, sweeps_, follows_own_call);
    if (number.begins_evaluation) {
        tracked.holdings.begin_round();
        tracked.refusals.clear();
        refused_cells_.erase(cell);
    }
    tracked.calls_at_last_call = ++calls_begun_;
    tracked.shown_until_called.reset();
    tracked.formula_replaced_unheard = false;
    cells_unsubscribed_.erase(cell);
    cells_replaced_unheard_.erase(cell);
    if (rule == CommitRule::Replace)
        cells_run_without_companion_.insert(cell);
    else
        cells_run_without_companion_.erase(cell);
    call_ = Call{.identity = {cell, std::string(function.internal), number.ordinal},
                 .rule = rule,
                 .excel = excel,
                 .function = function.worksheet,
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
    // Where another cell defined the name first, the call would have been refused it before it failed otherwise, and
    // the cell shows the refusal once it is calculated again after that cell.
    for (const std::string& key : call.names_found_free)
        note_refusal(call.identity.cell, key, std::nullopt);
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
    const CallInProgress& call = call_->identity;
    return formatted("input.{}.{}.{}.{}.{}", call.function, call.cell.sheet, call.cell.row, call.cell.column,
                     call.ordinal);
}

void WorkbookRegistry::set_cell_message(std::optional<std::string> message) {
    if (!call_ || !call_->rule) return;
    TrackedCell& cell = cells_[call_->identity.cell];
    if (cell.message == message) return;
    cell.message = std::move(message);
    browser_revision_.bump();
}

void WorkbookRegistry::note_answer(std::optional<std::string_view> handle, bool failed) {
    if (!call_ || !call_->rule) return;
    TrackedCell& cell = cells_[call_->identity.cell];
    cell.shown_handle.reset();
    // Only the call that the formula is shows its answer; any other's is an argument.
    const bool is_shown = cell.formula && is_one_call_of(*cell.formula, call_->function);
    cell.shows_an_error = is_shown && failed;
    if (is_shown && handle) cell.shown_handle.emplace(*handle);
}

std::optional<std::string> WorkbookRegistry::shown_handle(const CellId& cell) const {
    const auto found = cells_.find(cell);
    return found == cells_.end() ? std::nullopt : found->second.shown_handle;
}

void WorkbookRegistry::note_shown_until_called(const CellId& cell, std::optional<std::string> shown) {
    if (const auto found = cells_.find(cell); found != cells_.end())
        found->second.shown_until_called.emplace(std::move(shown));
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

void WorkbookRegistry::note_subscription_lost(const CellId& cell) {
    if (cells_.contains(cell)) cells_unsubscribed_.insert(cell);
}

bool WorkbookRegistry::is_due(const CellId& cell, const TrackedCell& tracked, bool companion_attached) const {
    return (companion_attached && cells_run_without_companion_.contains(cell)) || cells_unsubscribed_.contains(cell) ||
           cells_replaced_unheard_.contains(cell) ||
           std::ranges::any_of(tracked.refusals, [&](const Refusal& refusal) { return is_outdated(cell, refusal); });
}

std::vector<CellId> WorkbookRegistry::cells_due_for_recalculation(SheetId sheet, bool companion_attached) const {
    std::vector<CellId> due;
    for (const CellId& cell : cells_in_areas(sheet, std::array{CellArea{}}))
        if (is_due(cell, cells_.at(cell), companion_attached)) due.push_back(cell);
    return due;
}

std::vector<SheetId> WorkbookRegistry::sheets_due_for_recalculation(bool companion_attached) const {
    std::vector<SheetId> sheets;
    const auto note = [&](const CellId& cell) {
        if ((sheets.empty() || sheets.back() != cell.sheet) && is_due(cell, cells_.at(cell), companion_attached))
            sheets.push_back(cell.sheet);
    };
    std::ranges::for_each(refused_cells_, note);
    std::ranges::for_each(cells_unsubscribed_, note);
    std::ranges::for_each(cells_replaced_unheard_, note);
    if (companion_attached) std::ranges::for_each(cells_run_without_companion_, note);
    std::ranges::sort(sheets);
    sheets.erase(std::ranges::unique(sheets).begin(), sheets.end());
    return sheets;
}

void WorkbookRegistry::note_sheet_renamed(SheetId sheet) {
    for (const CellId& cell : refused_cells_)
        for (Refusal& refusal : cells_.at(cell).refusals)
            if (refusal.holder && refusal.holder->sheet == sheet) refusal.holder_renamed = true;
}

void WorkbookRegistry::note_marked_for_recalculation(std::span<const CellId> cells, std::uint64_t calls_before) {
    for (const CellId& cell : cells) {
        const auto found = cells_.find(cell);
        if (found == cells_.end()) continue;
        // A call made inside the marking, as one with the companion detached, says anew what the cell is due for.
        if (found->second.calls_at_last_call <= calls_before) {
            cells_run_without_companion_.erase(cell);
            cells_unsubscribed_.erase(cell);
            cells_replaced_unheard_.erase(cell);
        }
        std::vector<Refusal>& refusals = found->second.refusals;
        std::erase_if(refusals, [&](const Refusal& refusal) {
            return refusal.calls_when_made <= calls_before && is_outdated(cell, refusal);
        });
        if (refusals.empty()) refused_cells_.erase(cell);
    }
}

bool WorkbookRegistry::cell_formula_differs(const CellId& cell, std::string_view formula) const {
    const auto found = cells_.find(cell);
    return found != cells_.end() && found->second.formula && !formula_texts_equal(*found->second.formula, formula) &&
           !is_learned_form_of(found->second, formula);
}

std::optional<std::string> WorkbookRegistry::last_formula(const CellId& cell) const {
    const auto found = cells_.find(cell);
    return found == cells_.end() ? std::nullopt : found->second.formula;
}

std::optional<std::string> WorkbookRegistry::last_read_formula(const CellId& cell) const {
    const auto found = cells_.find(cell);
    return found == cells_.end() || found->second.formula_unread ? std::nullopt : found->second.formula;
}

std::optional<std::string> WorkbookRegistry::present_formula(const CellId& cell) const {
    const auto found = cells_.find(cell);
    return found == cells_.end() ? std::nullopt : addin::present_formula(found->second);
}

void WorkbookRegistry::count_unknown_formula(bool was_counted, const TrackedCell& tracked) {
    unknown_formulas_ -= was_counted;
    unknown_formulas_ += counts_as_unknown(tracked);
}

std::vector<CellId> WorkbookRegistry::cells_of_unknown_formula() const {
    std::vector<CellId> cells;
    // Every pass asks for these, and almost always there are none.
    if (unknown_formulas_ == 0) return cells;
    for (const auto& [id, cell] : cells_)
        if (counts_as_unknown(cell) && !cell.learns_no_formula) cells.push_back(id);
    return cells;
}

void WorkbookRegistry::note_named_by_change(const CellId& cell) {
    if (const auto found = cells_.find(cell); found != cells_.end() && !found->second.formula)
        found->second.learns_no_formula = true;
}

void WorkbookRegistry::learn_formula(const CellId& cell, std::string formula) {
    const auto found = cells_.find(cell);
    if (found == cells_.end() || !counts_as_unknown(found->second) || found->second.learns_no_formula) return;
    // Only the cell's own call, made afresh, tells which jobs its formula makes now.
    if (found->second.formula_unread && formula_shape(*found->second.formula) != formula_shape(formula)) {
        found->second.formula_replaced_unheard = true;
        cells_replaced_unheard_.insert(cell);
    }
    found->second.formula = std::move(formula);
    found->second.shown_formula.reset();
    found->second.formula_learned = true;
    found->second.formula_unread = false;
    count_unknown_formula(true, found->second);
    browser_revision_.bump();
}

bool WorkbookRegistry::formula_replaced_unheard(const CellId& cell) const {
    const auto found = cells_.find(cell);
    return found != cells_.end() && found->second.formula_replaced_unheard;
}

void WorkbookRegistry::note_formula_shown(const CellId& cell, std::string formula) {
    const auto found = cells_.find(cell);
    if (found == cells_.end() || !found->second.formula) return;
    TrackedCell& tracked = found->second;
    std::optional<std::string> shown;
    if (formula != *tracked.formula) shown = std::move(formula);
    if (tracked.shown_formula == shown) return;
    tracked.shown_formula = std::move(shown);
    browser_revision_.bump();
}

void WorkbookRegistry::note_formula_unlearnable(const CellId& cell) {
    if (const auto found = cells_.find(cell); found != cells_.end()) found->second.learns_no_formula = true;
}

std::vector<std::string> WorkbookRegistry::keys_defined_by(const CellId& cell) const {
    std::vector<std::string> keys;
    if (const auto found = cells_.find(cell); found != cells_.end())
        for (const ObjectSlot* slot : found->second.holdings.products())
            keys.push_back(slot->key());
    return keys;
}

void WorkbookRegistry::claim_keys(const CellId& cell, std::span<const std::string> keys,
                                  std::optional<std::string> formula, std::optional<std::string> shown_handle) {
    if (keys.empty()) return;
    auto [entry, is_new] = cells_.try_emplace(cell);
    TrackedCell& tracked = entry->second;
    const bool was_counted = !is_new && counts_as_unknown(tracked);
    if (!tracked.formula) tracked.formula = std::move(formula);
    if (!tracked.shown_handle) tracked.shown_handle = std::move(shown_handle);
    count_unknown_formula(was_counted, tracked);
    for (const std::string& key : keys)
        tracked.holdings.add(objects_, cell, key, Use::Produced);
    browser_revision_.bump();
}

void WorkbookRegistry::move_cells(std::span<const CellMove> moves) {
    // All are taken out before any is put back, since one may move to where another was. Each keeps its node, which
    // is put back under its new place.
    struct Moving {
        decltype(cells_)::node_type node;
        bool refused;
        bool ran_without_companion;
    };
    std::vector<Moving> moving;
    moving.reserve(moves.size());
    std::unordered_set<CellId> left_sweep;
    for (const CellMove& move : moves) {
        if (move.from == move.to) continue;
        auto node = cells_.extract(move.from);
        if (node.empty()) continue;
        observer_.on_cell_forgotten(move.from);
        TrackedCell& tracked = node.mapped();
        tracked.holdings.leave_place(objects_, move.from);
        if (tracked.awaits_sweep) left_sweep.insert(move.from);
        tracked.formula_replaced_unheard = false;
        cells_unsubscribed_.erase(move.from);
        cells_replaced_unheard_.erase(move.from);
        node.key() = move.to;
        moving.push_back(
            {std::move(node), refused_cells_.erase(move.from) > 0, cells_run_without_companion_.erase(move.from) > 0});
    }
    std::erase_if(cells_to_sweep_, [&](const CellId& cell) { return left_sweep.contains(cell); });
    for (Moving& cell : moving) {
        const CellId to = cell.node.key();
        if (cells_.contains(to)) forget_cell(to);
        TrackedCell& tracked = cell.node.mapped();
        tracked.holdings.take_place(objects_, to);
        if (tracked.awaits_sweep) cells_to_sweep_.push_back(to);
        if (cell.refused) refused_cells_.insert(to);
        if (cell.ran_without_companion) cells_run_without_companion_.insert(to);
        cells_.insert(std::move(cell.node));
    }
    if (!moving.empty()) browser_revision_.bump();
}

void WorkbookRegistry::forget_cell(const CellId& cell) {
    observer_.on_cell_forgotten(cell);
    const auto found = cells_.find(cell);
    if (found == cells_.end()) return;
    found->second.holdings.release_all(objects_, cell);
    refused_cells_.erase(cell);
    cells_run_without_companion_.erase(cell);
    cells_unsubscribed_.erase(cell);
    cells_replaced_unheard_.erase(cell);
    unknown_formulas_ -= counts_as_unknown(found->second);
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
