/*
 * Keeps an entry for each tracked cell, with its formula, what its calls read and produced, the
 * refusals they met and what it shows, and works out from these which cells need recalculation. A
 * call passes through begin_call first; commit_call, note_refusal and note_answer then record its
 * outcome, and sweep later drops what the latest round did not take up. The sets beside cells_ and
 * the count unknown_formulas_ must change along with the entries that they describe. move_cells
 * carries this state to new places, and forget_cell ends it.
 */
#include "addin/registry/tracked_cell_table.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <unordered_set>
#include <utility>

#include "addin/registry/formula_text.hpp"
#include "dravik/core/fault.hpp"
#include "dravik/core/format.hpp"

namespace dravik::addin {
namespace {

/// A formula read outside a call is written in the A1 style, where a call reads it in the workbook's own style. It is
/// the same formula where the shape is the same: an edit would have had the cell forgotten.
bool is_learned_form_of(const TrackedCell& tracked, std::string_view formula) {
    return tracked.formula_learned && tracked.formula && formula_shape(*tracked.formula) == formula_shape(formula);
}

/// Whether `unknown_formulas_` counts the cell: its formula is not known, or its last call did not read it.
bool counts_as_unknown(const TrackedCell& tracked) {
    return !tracked.formula || tracked.formula_unread;
}

/// Of every table, so that a table made afresh for a workbook never has a revision of the one before.
std::atomic<std::uint64_t> places_revisions{0};

// The count is raised before it is read, so the first revision given is 1.
std::uint64_t next_places_revision() {
    return ++places_revisions;
}

/// Of every table: how many times a tracked cell has come or gone, which a move is not.
std::atomic<std::uint64_t> cells_come_or_gone{0};

}  // namespace

// track and forget_cell raise the count, and shed does not. A move raises it only through a cell
// that is forgotten at a destination.
std::uint64_t cells_come_or_gone_anywhere() {
    return cells_come_or_gone;
}

TrackedCellTable::TrackedCellTable(BrowserRevision& browser_revision, RegistryObserver& observer)
    : browser_revision_(browser_revision), observer_(observer), places_revision_(next_places_revision()) {}

// A new entry has no formula, yet unknown_formulas_ does not count it so far. The caller must
// settle that with count_unknown_formula, as begin_call and claim_keys do.
std::pair<TrackedCells::iterator, bool> TrackedCellTable::track(const CellId& cell) {
    auto tracked = cells_.try_emplace(cell);
    if (tracked.second) {
        places_revision_ = next_places_revision();
        ++cells_come_or_gone;
    }
    return tracked;
}

// Entries go without a word to the objects or the observer, and the sets beside cells_ keep their
// cells, so this suits only a table that nothing reads again.
std::size_t TrackedCellTable::shed(std::size_t most) {
    std::size_t count = 0;
    for (; count < most && !cells_.empty(); ++count)
        cells_.erase(cells_.begin());
    return count;
}

// Settles the formula first, since a replaced one stops producing its keys, and then asks the
// numbering whether the call begins a new evaluation. The marks that asked for a recalculation
// come off at the end, because this call is that recalculation.
CallNumber TrackedCellTable::begin_call(ObjectTable& objects, const CellId& cell, std::optional<std::string> formula,
                                        const FunctionNames& function, CommitRule rule, bool follows_own_call) {
    auto [entry, is_new] = track(cell);
    TrackedCell& tracked = entry->second;
    // Taken before the entry changes, so that count_unknown_formula can apply the difference: a
    // cell whose formula was unread and is now read goes from 1 to 0, and the total falls by one.
    const bool was_counted = !is_new && counts_as_unknown(tracked);
    // A formula that Excel will not show is taken to be unchanged, as the event of an edit would have said otherwise;
    // but with events off there is none, so the timer's pass learns what the cell holds.
    tracked.formula_unread = !formula && tracked.formula.has_value();
    if (formula) {
        // A learned text of the same shape is no replacement, though its style differs. Where no
        // formula was known, one that is read now counts as a replacement.
        const bool replaced = tracked.formula != formula && !is_learned_form_of(tracked, *formula);
        // Must be worked out before formula and shown_formula are overwritten below.
        const bool shows_another = addin::present_formula(tracked) != formula;
        tracked.formula = std::move(formula);
        tracked.shown_formula.reset();
        tracked.formula_learned = false;
        tracked.learns_no_formula = false;
        // What the old formula defined is free for other cells, and the new one defines only what it produces.
        if (replaced) {
            tracked.holdings.stop_producing(objects, cell);
            tracked.shown_handle.reset();
            tracked.shows_an_error = false;
            failing_cells_.erase(cell);
        }
        if (replaced || shows_another) browser_revision_.bump();
    }
    count_unknown_formula(was_counted, tracked);
    const CallNumber number = tracked.numbering.next(function, tracked.formula, sweeps_, follows_own_call);
    // A formula may make several calls in one evaluation. Only the one that begins it opens a
    // round and clears the refusals, so that later calls add to what the earlier ones recorded
    // instead of wiping it.
    if (number.begins_evaluation) {
        tracked.holdings.begin_round();
        tracked.refusals.clear();
        refused_cells_.erase(cell);
    }
    // The running number lets note_marked_for_recalculation tell a call made before the marking
    // from one made during it.
    tracked.calls_at_last_call = ++calls_begun_;
    tracked.shown_until_called.reset();
    keep_place_digests(tracked, recent_shapes_);
    tracked.formula_replaced_unheard = false;
    cells_unsubscribed_.erase(cell);
    cells_replaced_unheard_.erase(cell);
    cells_left_.erase(cell);
    // The mark stays through further calls under Replace and goes with the first under another
    // rule. is_due heeds it only while a companion is attached.
    if (rule == CommitRule::Replace)
        cells_run_without_companion_.insert(cell);
    else
        cells_run_without_companion_.erase(cell);
    return number;
}

// begin_call must have tracked the cell, since cells_[cell] would otherwise make an entry that
// unknown_formulas_ never counted. Under Replace, the round is this call alone, and what it did
// not take up goes at once. Under another rule the call adds to the evaluation's round, and
// letting go waits for the sweep, as further calls of the same formula may still follow.
void TrackedCellTable::commit_call(ObjectTable& objects, const CellId& cell, CommitRule rule,
                                   std::span<const std::shared_ptr<ObjectSlot>> reads,
                                   std::span<const std::shared_ptr<ObjectSlot>> products) {
    TrackedCell& tracked = cells_[cell];
    if (rule == CommitRule::Replace) tracked.holdings.begin_round();
    bool changed = false;
    for (const auto& slot : reads)
        changed |= tracked.holdings.add(objects, cell, slot->key(), Use::Read);
    for (const auto& slot : products)
        changed |= tracked.holdings.add(objects, cell, slot->key(), Use::Produced);

    if (rule == CommitRule::Replace) {
        const auto [released, stopped_producing] = tracked.holdings.keep_this_round(objects, cell);
        changed |= released || stopped_producing;
    } else if (!tracked.holdings.empty() && !std::exchange(tracked.awaits_sweep, true)) {
        // awaits_sweep keeps repeats off the list: of two committing calls in one formula, the
        // first sets it and adds the cell, and the second finds it set.
        cells_to_sweep_.push_back(cell);
    }
    if (changed) browser_revision_.bump();
}

// The entry itself stays, with its formula and its marks; forget_cell is what removes it.
bool TrackedCellTable::release_all(ObjectTable& objects, const CellId& cell) {
    return cells_[cell].holdings.release_all(objects, cell);
}

// An untracked cell has no holdings to keep in step, so the slot's producers are changed directly.
void TrackedCellTable::stop_producing(ObjectTable& objects, const CellId& cell, std::string_view key) {
    if (const auto found = cells_.find(cell); found != cells_.end())
        found->second.holdings.stop_producing(objects, cell, key);
    else
        objects.stop_producing(objects.slot_of(key), cell);
}

// One refusal is kept for a key, the latest, stamped with the number of calls begun so far. The
// stamp shows later whether it was made before or during a marking.
void TrackedCellTable::note_refusal(const CellId& cell, std::string_view key, std::optional<CellId> holder) {
    std::vector<Refusal>& refusals = cells_[cell].refusals;
    std::erase_if(refusals, [&](const Refusal& refusal) { return refusal.key == key; });
    refusals.push_back({.key = std::string(key), .holder = holder, .calls_when_made = calls_begun_});
    refused_cells_.insert(cell);
}

// A refusal is outdated when what it said no longer holds. If B2 was refused a key because A1 had
// it, the refusal stands while A1 is among the slot's producers, and is outdated once A1 stops or
// the slot is gone. With no holder named it is the other way round: the refusal stands until a
// cell other than B2 produces the key.
bool TrackedCellTable::is_outdated(const ObjectTable& objects, const CellId& cell, const Refusal& refusal) const {
    if (refusal.holder_renamed) return true;
    const ObjectSlot* slot = objects.find_slot(refusal.key);
    if (!refusal.holder)
        return slot && std::ranges::any_of(slot->producers(), [&](const CellId& producer) { return producer != cell; });
    return !slot || std::ranges::find(slot->producers(), *refusal.holder) == slot->producers().end();
}

// Leaves browser_revision_ alone, and tells the caller instead whether the message changed.
bool TrackedCellTable::set_message(const CellId& cell, std::optional<std::string> message) {
    TrackedCell& tracked = cells_[cell];
    if (tracked.message == message) return false;
    tracked.message = std::move(message);
    return true;
}

// In =F(G(1)), G answers first and is an argument, so it leaves no handle; F then sets the one
// that the cell shows. The result says whether this answer equals the one noted just before,
// whichever call gave that.
bool TrackedCellTable::note_answer(const CellId& cell, std::string_view function,
                                   std::optional<std::string_view> handle, bool failed, std::size_t answer) {
    TrackedCell& tracked = cells_[cell];
    const bool answered_before = std::exchange(tracked.answer, answer) == answer;
    tracked.shown_handle.reset();
    // Only the call that the formula is shows its answer; any other's is an argument.
    const bool is_shown = tracked.formula && is_one_call_of(*tracked.formula, function);
    tracked.shows_an_error = is_shown && failed;
    // failing_cells_ repeats shows_an_error, so the two must change together.
    if (tracked.shows_an_error)
        failing_cells_.insert(cell);
    else
        failing_cells_.erase(cell);
    if (is_shown && handle) tracked.shown_handle.emplace(*handle);
    keep_place_digests(tracked, recent_shapes_);
    return answered_before;
}

std::optional<std::string> TrackedCellTable::shown_handle(const CellId& cell) const {
    const auto found = cells_.find(cell);
    return found == cells_.end() ? std::nullopt : found->second.shown_handle;
}

void TrackedCellTable::note_shown_until_called(const CellId& cell, std::optional<std::string> shown) {
    if (const auto found = cells_.find(cell); found != cells_.end()) {
        // Set even when shown is empty: having noted that nothing was shown differs from having
        // noted nothing.
        found->second.shown_until_called.emplace(std::move(shown));
        keep_place_digests(found->second, recent_shapes_);
    }
}

bool TrackedCellTable::sweep(ObjectTable& objects) {
    // begin_call passes this count to the numbering of calls, so it rises even when no cell waits.
    ++sweeps_;
    bool released = false;
    for (const CellId& id : std::exchange(cells_to_sweep_, {})) {
        const auto found = cells_.find(id);
        // forget_cell does not clear the list, so a cell on it may be gone.
        if (found == cells_.end()) continue;
        found->second.awaits_sweep = false;
        released |= found->second.holdings.keep_this_round(objects, id).released;
    }
    return released;
}

std::vector<CellId> TrackedCellTable::cells_in_areas(SheetId sheet, std::span<const CellArea> areas) const {
    return collect_cells_in_areas(cells_, sheet, areas);
}

// An untracked cell must stay out of the set, since sheets_due_for_recalculation looks its cells
// up with at, which throws for a missing one.
void TrackedCellTable::note_subscription_lost(const CellId& cell) {
    if (cells_.contains(cell)) cells_unsubscribed_.insert(cell);
}

// One reason is enough. Being in cells_left_ is not a reason by itself; it becomes one when
// move_cells puts the cell in its new place.
bool TrackedCellTable::is_due(const ObjectTable& objects, const CellId& cell, const TrackedCell& tracked,
                              bool companion_attached) const {
    return (companion_attached && cells_run_without_companion_.contains(cell)) || cells_unsubscribed_.contains(cell) ||
           cells_replaced_unheard_.contains(cell) || std::ranges::any_of(tracked.refusals, [&](const Refusal& refusal) {
               return is_outdated(objects, cell, refusal);
           });
}

std::vector<CellId> TrackedCellTable::cells_due_for_recalculation(const ObjectTable& objects, SheetId sheet,
                                                                  bool companion_attached) const {
    std::vector<CellId> due;
    for (const CellId& cell : cells_in_areas(sheet, std::array{CellArea{}}))
        if (is_due(objects, cell, cells_.at(cell), companion_attached)) due.push_back(cell);
    return due;
}

// Walks the sets of cells that may have a reason, not the whole of cells_. The test of the last
// sheet saves work on runs, but a sheet can come back after another: due cells on sheets 2, 2, 5,
// 2 give 2, 5, 2, which the sort and unique below turn into 2, 5.
std::vector<SheetId> TrackedCellTable::sheets_due_for_recalculation(const ObjectTable& objects,
                                                                    bool companion_attached) const {
    std::vector<SheetId> sheets;
    const auto note = [&](const CellId& cell) {
        if ((sheets.empty() || sheets.back() != cell.sheet) &&
            is_due(objects, cell, cells_.at(cell), companion_attached))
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

// is_outdated then answers true for these refusals even while the holder keeps the key, so the
// refused cells become due.
void TrackedCellTable::note_sheet_renamed(SheetId sheet) {
    for (const CellId& cell : refused_cells_)
        for (Refusal& refusal : cells_.at(cell).refusals)
            if (refusal.holder && refusal.holder->sheet == sheet) refusal.holder_renamed = true;
}

// Takes off the reasons that the marking has dealt with, or a cell would stay due until its next
// call. With calls_before at 40, a cell last called as number 38 loses its marks, while one called
// as number 41 keeps those it has now.
void TrackedCellTable::note_marked_for_recalculation(const ObjectTable& objects, std::span<const CellId> cells,
                                                     std::uint64_t calls_before) {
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
        // A refusal that still holds is kept, since it may become outdated later and make the cell
        // due then.
        std::erase_if(refusals, [&](const Refusal& refusal) {
            return refusal.calls_when_made <= calls_before && is_outdated(objects, cell, refusal);
        });
        if (refusals.empty()) refused_cells_.erase(cell);
    }
}

// False for an untracked cell and for one of unknown formula, as there is nothing to compare with.
bool TrackedCellTable::cell_formula_differs(const CellId& cell, std::string_view formula) const {
    const auto found = cells_.find(cell);
    return found != cells_.end() && found->second.formula && !formula_texts_equal(*found->second.formula, formula) &&
           !is_learned_form_of(found->second, formula);
}

// True also for the very same text, since its shape is the same.
bool TrackedCellTable::cell_formula_rewritten_as(const CellId& cell, std::string_view formula) const {
    const auto found = cells_.find(cell);
    return found != cells_.end() && found->second.formula &&
           formula_shape(*found->second.formula) == formula_shape(formula);
}

std::optional<std::string> TrackedCellTable::last_formula(const CellId& cell) const {
    const auto found = cells_.find(cell);
    return found == cells_.end() ? std::nullopt : found->second.formula;
}

// Empty after a call that could not read the formula, where last_formula still gives the earlier
// text. A formula from learn_formula counts as read.
std::optional<std::string> TrackedCellTable::last_read_formula(const CellId& cell) const {
    const auto found = cells_.find(cell);
    return found == cells_.end() || found->second.formula_unread ? std::nullopt : found->second.formula;
}

std::optional<std::string> TrackedCellTable::present_formula(const CellId& cell) const {
    const auto found = cells_.find(cell);
    return found == cells_.end() ? std::nullopt : addin::present_formula(found->second);
}

// Each flag counts as 0 or 1, so an entry that stays known, or stays unknown, leaves the total as
// it was. was_counted must date from before the change, and be false for a new entry.
void TrackedCellTable::count_unknown_formula(bool was_counted, const TrackedCell& tracked) {
    unknown_formulas_ -= was_counted;
    unknown_formulas_ += counts_as_unknown(tracked);
}

std::vector<CellId> TrackedCellTable::cells_of_unknown_formula() const {
    std::vector<CellId> cells;
    // Every pass asks for these, and almost always there are none.
    if (unknown_formulas_ == 0) return cells;
    // Cells marked as learning no formula are left out here but still counted, so the total may be
    // above 0 with nothing to answer.
    for (const auto& [id, cell] : cells_)
        if (counts_as_unknown(cell) && !cell.learns_no_formula) cells.push_back(id);
    return cells;
}

// Unlike note_formula_unlearnable, this spares a cell that keeps an earlier formula which its last
// call did not read. The next call that reads a formula lifts the mark.
void TrackedCellTable::note_named_by_change(const CellId& cell) {
    if (const auto found = cells_.find(cell); found != cells_.end() && !found->second.formula)
        found->second.learns_no_formula = true;
}

// Acts only on a cell that unknown_formulas_ counts, which is why true can be passed to
// count_unknown_formula below. A kept formula of another shape means that the cell was changed
// unheard, and makes it due; one of the same shape just gets the new text.
void TrackedCellTable::learn_formula(const CellId& cell, std::string formula) {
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
    keep_place_digests(found->second, recent_shapes_);
    count_unknown_formula(true, found->second);
    browser_revision_.bump();
}

bool TrackedCellTable::formula_replaced_unheard(const CellId& cell) const {
    const auto found = cells_.find(cell);
    return found != cells_.end() && found->second.formula_replaced_unheard;
}

void TrackedCellTable::note_label(const CellId& cell, std::uint64_t label) {
    if (const auto found = cells_.find(cell); found != cells_.end()) found->second.label = label;
}

std::uint64_t TrackedCellTable::label(const CellId& cell) const {
    const auto found = cells_.find(cell);
    return found == cells_.end() ? 0 : found->second.label;
}

// Answers whether the cell is tracked, not whether anything changed, since ObjectRegistry stops
// looking at the first true. shown_formula is kept only while it differs from formula: where the
// cell's own is =F(A1), showing =F(A2) stores that, showing it again changes nothing, and showing
// =F(A1) clears it.
bool TrackedCellTable::note_formula_shown(const CellId& cell, std::string_view formula) {
    const auto found = cells_.find(cell);
    if (found == cells_.end()) return false;
    TrackedCell& tracked = found->second;
    if (!tracked.formula) return true;
    const bool is_own = formula == *tracked.formula;
    if (is_own ? !tracked.shown_formula : tracked.shown_formula == formula) return true;
    if (is_own)
        tracked.shown_formula.reset();
    else
        tracked.shown_formula.emplace(formula);
    keep_place_digests(tracked, recent_shapes_);
    browser_revision_.bump();
    return true;
}

void TrackedCellTable::note_formula_unlearnable(const CellId& cell) {
    if (const auto found = cells_.find(cell); found != cells_.end()) found->second.learns_no_formula = true;
}

std::vector<std::string> TrackedCellTable::keys_defined_by(const CellId& cell) const {
    std::vector<std::string> keys;
    if (const auto found = cells_.find(cell); found != cells_.end())
        for (const ObjectSlot* slot : found->second.holdings.products())
            keys.push_back(slot->key());
    return keys;
}

// For the function Rate and the ordinal 2, the prefix is input.Rate. and the suffix .2, so the
// name input.Rate.7.3.4.2 leaves the place 7.3.4, whose two dots separate three numbers. A
// remainder such as X.7.3.4 has three dots and is passed over.
std::optional<std::string> TrackedCellTable::kept_contribution(const CellId& cell, std::string_view function,
                                                               std::uint64_t ordinal) const {
    const auto found = cells_.find(cell);
    if (found == cells_.end()) return std::nullopt;
    // The name of the place where the call was first made: the function, the place's three numbers and the ordinal.
    const std::string prefix = formatted("input.{}.", function);
    const std::string suffix = formatted(".{}", ordinal);
    for (const ObjectSlot* slot : found->second.holdings.products()) {
        const std::string_view name = slot->name();
        // The length test keeps prefix and suffix from sharing a dot: input.Rate.2 matches both,
        // but its 12 characters are fewer than 11 + 2, and the subtraction below would wrap.
        if (!name.starts_with(prefix) || !name.ends_with(suffix) || name.size() < prefix.size() + suffix.size())
            continue;
        const std::string_view place = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
        if (std::ranges::count(place, '.') == 2) return std::string(name);
    }
    return std::nullopt;
}

// Uses the set of lost subscriptions, so the cell is due until its next call, or until a marking
// takes it off.
void TrackedCellTable::note_name_taken(const CellId& cell) {
    if (cells_.contains(cell)) cells_unsubscribed_.insert(cell);
}

// Makes the cell a producer of the keys without a call. A formula or handle that the entry already
// has is kept over the one passed in, and without keys the cell is not even tracked.
void TrackedCellTable::claim_keys(ObjectTable& objects, const CellId& cell, std::span<const std::string> keys,
                                  std::optional<std::string> formula, std::optional<std::string> shown_handle) {
    if (keys.empty()) return;
    auto [entry, is_new] = track(cell);
    TrackedCell& tracked = entry->second;
    const bool was_counted = !is_new && counts_as_unknown(tracked);
    if (!tracked.formula) tracked.formula = std::move(formula);
    if (!tracked.shown_handle) tracked.shown_handle = std::move(shown_handle);
    keep_place_digests(tracked, recent_shapes_);
    count_unknown_formula(was_counted, tracked);
    for (const std::string& key : keys)
        tracked.holdings.add(objects, cell, key, Use::Produced);
    browser_revision_.bump();
}

// Works in two passes, out and back. For A1 to A2 and A2 to A3, both entries are out before either
// returns, so the one that was at A2 is not mistaken for one being overwritten. Untracked cells
// are passed over.
void TrackedCellTable::move_cells(ObjectTable& objects, std::span<const CellMove> moves) {
    // All are taken out before any is put back, since one may move to where another was. Each keeps its node, which
    // is put back under its new place.
    struct Moving {
        decltype(cells_)::node_type node;
        CellId from;
        bool refused;
        bool ran_without_companion;
        bool unsubscribed;
        bool replaced_unheard;
        bool left;
    };
    // Checked before any is taken out, so that a fault leaves the table as it was.
    std::unordered_set<CellId> arriving;
    for (const CellMove& move : moves)
        ensure(move.from == move.to || arriving.insert(move.to).second, "no two cells move to one place");
    std::vector<Moving> moving;
    moving.reserve(moves.size());
    std::unordered_set<CellId> left_sweep;
    for (const CellMove& move : moves) {
        if (move.from == move.to) continue;
        auto node = cells_.extract(move.from);
        if (node.empty()) continue;
        TrackedCell& tracked = node.mapped();
        // leave_place is given the old place, and take_place the new one in the second pass, so
        // each entry has left before another takes its place.
        tracked.holdings.leave_place(objects, move.from);
        if (tracked.awaits_sweep) left_sweep.insert(move.from);
        if (tracked.shows_an_error) failing_cells_.erase(move.from);
        node.key() = move.to;
        // erase tells whether the cell was in the set, so each mark is taken from the old place
        // and remembered in one step.
        moving.push_back({std::move(node), move.from, refused_cells_.erase(move.from) > 0,
                          cells_run_without_companion_.erase(move.from) > 0, cells_unsubscribed_.erase(move.from) > 0,
                          cells_replaced_unheard_.erase(move.from) > 0, cells_left_.erase(move.from) > 0});
    }
    // Must come before the second pass adds the new places: in a chain of moves, A2 is both an old
    // place and a new one, and would be dropped again.
    std::erase_if(cells_to_sweep_, [&](const CellId& cell) { return left_sweep.contains(cell); });
    std::vector<CellMove> made;
    made.reserve(moving.size());
    for (Moving& cell : moving) {
        const CellId to = cell.node.key();
        // An entry found here is not one of those moving, and is overwritten. It is forgotten
        // before the arriving cell's marks are put in, since forget_cell clears the sets for this
        // place.
        if (cells_.contains(to)) forget_cell(objects, to);
        TrackedCell& tracked = cell.node.mapped();
        tracked.holdings.take_place(objects, to);
        if (tracked.awaits_sweep) cells_to_sweep_.push_back(to);
        if (tracked.shows_an_error) failing_cells_.insert(to);
        // What the cell is due for goes with it: Excel does not calculate a cell for having moved it.
        if (cell.refused) refused_cells_.insert(to);
        if (cell.ran_without_companion) cells_run_without_companion_.insert(to);
        if (cell.unsubscribed) cells_unsubscribed_.insert(to);
        if (cell.replaced_unheard) cells_replaced_unheard_.insert(to);
        // A cell whose jobs went when it left its place shows what its call there was answered, such as a result to
        // come, which no job delivers now: Excel calculates it where it went.
        if (cell.left) cells_unsubscribed_.insert(to);
        cells_.insert(std::move(cell.node));
        made.push_back({cell.from, to});
    }
    if (moving.empty()) return;
    observer_.on_cells_moved(made);
    browser_revision_.bump();
    places_revision_ = next_places_revision();
}

// The entry stays, though the observer is told that the cell is forgotten. The mark is taken up
// when move_cells moves the cell, and dropped by its next call or by forget_cell.
void TrackedCellTable::note_cell_left(const CellId& cell) {
    if (cells_.contains(cell)) cells_left_.insert(cell);
    observer_.on_cell_forgotten(cell);
}

// The observer is told first, while the entry and its holdings can still be read, and is told of
// an untracked cell too. cells_to_sweep_ is left as it is, because sweep skips a cell without an
// entry.
void TrackedCellTable::forget_cell(ObjectTable& objects, const CellId& cell, Names names) {
    observer_.on_cell_forgotten(cell);
    const auto found = cells_.find(cell);
    if (found == cells_.end()) return;
    places_revision_ = next_places_revision();
    ++cells_come_or_gone;
    found->second.holdings.release_all(objects, cell, names);
    refused_cells_.erase(cell);
    failing_cells_.erase(cell);
    cells_run_without_companion_.erase(cell);
    cells_unsubscribed_.erase(cell);
    cells_replaced_unheard_.erase(cell);
    cells_left_.erase(cell);
    // Reads the entry, so it must come before the erasure.
    unknown_formulas_ -= counts_as_unknown(found->second);
    cells_.erase(found);
    browser_revision_.bump();
}

void TrackedCellTable::forget_sheet(ObjectTable& objects, SheetId sheet) {
    // The cells are collected beforehand, since forget_cell erases from cells_ while the loop
    // runs.
    for (const CellId& cell : cells_in_areas(sheet, std::array{CellArea{}}))
        forget_cell(objects, cell);
}

std::vector<CellDiagnostic> TrackedCellTable::diagnostics() const {
    std::vector<CellDiagnostic> diagnostics;
    for (const auto& [id, cell] : cells_)
        if (cell.message) diagnostics.push_back({id, *cell.message});
    return diagnostics;
}

}  // namespace dravik::addin
