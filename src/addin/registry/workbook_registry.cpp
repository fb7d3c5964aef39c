#include "addin/registry/workbook_registry.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>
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

}  // namespace

WorkbookRegistry::WorkbookRegistry(WorkbookId workbook, BrowserRevision& browser_revision, RegistryObserver& observer)
    : workbook_(workbook), browser_revision_(browser_revision), cells_(browser_revision, observer) {}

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
    if (kept && !is_callers_own(*kept)) kept = nullptr;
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
            // since, and makes the name of its new place when it is calculated again, which it is due for.
            cells_.stop_producing(objects_, producer, key);
            cells_.note_name_taken(producer);
            browser_revision_.bump();
            continue;
        }
        if (still_defines(producer, kind)) {
            std::erase(call_->names_found_free, key);
            cells_.note_refusal(call_->identity.cell, key, producer);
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

std::optional<std::string> WorkbookRegistry::reuse(std::string_view key, const InputFingerprint& fingerprint) {
    ObjectSlot* slot = objects_.find(key);
    if (!slot || !is_callers_own(*slot) || !slot->has_current_inputs() || slot->record()->fingerprint != fingerprint)
        return std::nullopt;
    mark_produced(*slot);
    // The call may not have read them this time, but its cell must go on holding the inputs of what it produces.
    if (call_)
        for (const BuildLink& dependency : slot->dependencies())
            call_->reads.push_back(dependency.slot);
    return slot->handle();
}

bool WorkbookRegistry::is_callers_own(const ObjectSlot& slot) const {
    // A worker's keys are its cells' own, and a call from no cell has no name to give up.
    if (!call_ || !call_->rule) return true;
    // Another cell that takes a name given up makes an object of its own: a handle that the cell which gave it up
    // still shows, as Excel leaves a cell in a circle showing its last value, must not name it.
    return slot.holder() == call_->identity.cell;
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
    const CallNumber number = cells_.begin_call(objects_, cell, std::move(formula), function, rule, follows_own_call);
    call_ = Call{.identity = {cell, std::string(function.internal), number.ordinal},
                 .rule = rule,
                 .excel = excel,
                 .function = function.worksheet,
                 .last_serial_before = last_serial_,
                 .revision_before = browser_revision_.value(),
                 .places_before = cells_.places_revision()};
    return number.begins_evaluation;
}

void WorkbookRegistry::begin_engine_call(CallInProgress call) {
    call_ = Call{.identity = std::move(call), .last_serial_before = last_serial_};
}

bool WorkbookRegistry::end_call(bool succeeded) {
    const std::optional<Call> call = std::exchange(call_, std::nullopt);
    if (!call) return false;
    if (call->rule)
        succeeded ? commit(*call) : roll_back(*call);
    else if (!succeeded)
        roll_back_on_worker(*call);
    return call->rule && call->answered_as_before && !call->job_changed && last_serial_ == call->last_serial_before &&
           browser_revision_.value() == call->revision_before && cells_.places_revision() == call->places_before;
}

void WorkbookRegistry::commit(const Call& call) {
    cells_.commit_call(objects_, call.identity.cell, *call.rule, call.reads, call.products);
}

void WorkbookRegistry::roll_back(const Call& call) {
    if (cells_.release_all(objects_, call.identity.cell)) browser_revision_.bump();
    for (const auto& slot : call.products)
        objects_.erase_unless_held(slot->key());
    // Where another cell defined the name first, the call would have been refused it before it failed otherwise, and
    // the cell shows the refusal once it is calculated again after that cell.
    for (const std::string& key : call.names_found_free)
        cells_.note_refusal(call.identity.cell, key, std::nullopt);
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
    // A cell that Excel has moved keeps the name that its input had, so that the input's handle, and its context's,
    // stay as they were.
    if (auto kept = cells_.kept_contribution(call.cell, call.function, call.ordinal)) return *std::move(kept);
    return formatted("input.{}.{}.{}.{}.{}", call.function, call.cell.sheet, call.cell.row, call.cell.column,
                     call.ordinal);
}

void WorkbookRegistry::set_cell_message(std::optional<std::string> message) {
    if (!call_ || !call_->rule) return;
    if (cells_.set_message(call_->identity.cell, std::move(message))) browser_revision_.bump();
}

void WorkbookRegistry::note_answer(std::optional<std::string_view> handle, bool failed, std::size_t answer) {
    if (!call_ || !call_->rule) return;
    call_->answered_as_before = cells_.note_answer(call_->identity.cell, call_->function, handle, failed, answer);
}

void WorkbookRegistry::note_job_changed() {
    if (call_) call_->job_changed = true;
}

bool WorkbookRegistry::sweep() {
    if (call_) return false;
    return cells_.sweep(objects_);
}

void WorkbookRegistry::move_cells(std::span<const CellMove> moves) {
    cells_.move_cells(objects_, moves);
}

}  // namespace dravik::addin
