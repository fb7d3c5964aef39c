#include "addin/lifecycle/unheard_changes.hpp"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <ranges>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_set>
#include <utility>
#include <vector>

#include "addin/lifecycle/cell_moves.hpp"
#include "addin/lifecycle/digests_at_rest.hpp"
#include "addin/lifecycle/excel_objects.hpp"
#include "addin/lifecycle/formula_reader.hpp"
#include "addin/lifecycle/place_blocks.hpp"
#include "addin/lifecycle/recalculation.hpp"
#include "addin/registry/formula_text.hpp"

namespace dravik::addin {
namespace {

constexpr std::int32_t xl_r1c1 = -4150;

/// Whether an edit of cells can have left a sheet's used range as it is now: grown to take in the cells edited, or
/// drawn in from an edge that they reach, as where they were emptied.
bool accounts_for(std::span<const CellArea> edited, const CellArea& before, const CellArea& now) {
    CellArea most = before;
    for (const CellArea& area : edited) {
        most.first_row = std::min(most.first_row, area.first_row);
        most.first_column = std::min(most.first_column, area.first_column);
        most.end_row = std::max(most.end_row, area.end_row);
        most.end_column = std::max(most.end_column, area.end_column);
    }
    const auto edge_is_kept_or_edited = [&](std::int32_t CellArea::*edge) {
        return now.*edge == most.*edge ||
               std::ranges::any_of(edited, [&](const CellArea& area) { return area.*edge == most.*edge; });
    };
    const bool is_within = now.first_row >= most.first_row && now.first_column >= most.first_column &&
                           now.end_row <= most.end_row && now.end_column <= most.end_column;
    return is_within && edge_is_kept_or_edited(&CellArea::first_row) &&
           edge_is_kept_or_edited(&CellArea::first_column) && edge_is_kept_or_edited(&CellArea::end_row) &&
           edge_is_kept_or_edited(&CellArea::end_column);
}

/// The sheets whose lines came or went, as a used range that changed or texts that Excel rewrote alone tell.
std::set<SheetId> sheets_shifted(const std::map<SheetId, Unsettling>& sheets,
                                 std::span<const std::pair<CellId, std::string>> rewritten) {
    std::set<SheetId> shifted;
    for (const auto& [sheet, why] : sheets)
        if (why == Unsettling::LinesChanged || why == Unsettling::LabelLost) shifted.insert(sheet);
    for (const auto& [cell, shown] : rewritten)
        shifted.insert(cell.sheet);
    return shifted;
}

/// The followed sheets where lines may have come and gone: all but those where only a place was found to differ, and
/// where rows' moves were found to hold no longer, `followed_whole`.
std::set<SheetId> sheets_whose_lines_may_have_changed(const std::map<SheetId, Unsettling>& sheets,
                                                      const std::set<SheetId>& followed_whole) {
    std::set<SheetId> lines_changed;
    for (const auto& [sheet, why] : sheets)
        if (why != Unsettling::Differs || followed_whole.contains(sheet)) lines_changed.insert(sheet);
    return lines_changed;
}

/// Moves the cells of the followed sheets as the moves found say, and answers what that leaves for Excel to calculate
/// again, the cells that may each be another among it, wherever their sheets are not calculated whole.
Moved move_found_cells(WorkbookRegistry& registry, std::span<const CellMove> moves, std::span<const MovingCell> moving,
                       std::span<const Candidate> candidates, const std::map<SheetId, Unsettling>& sheets,
                       const Following& following, bool search_elsewhere) {
    std::unordered_set<CellId> moved_from;
    for (const CellMove& move : moves)
        moved_from.insert(move.from);
    const std::vector<CellId> standing = cells_that_may_stand_for_others(registry, moves, moved_from);
    const std::set<SheetId> uncalled = standing.empty() && moves_tell_every_cell(moving, moves, moved_from)
                                           ? following.found_uncalled
                                           : std::set<SheetId>();
    Moved moved = move_cells(registry, moves, moves.size(), moving, candidates,
                             sheets_whose_lines_may_have_changed(sheets, following.shifts.followed_whole),
                             search_elsewhere, uncalled);
    std::ranges::copy_if(standing, std::back_inserter(moved.cells_to_recalculate),
                         [&](const CellId& cell) { return !moved.sheets_to_recalculate.contains(cell.sheet); });
    return moved;
}

/// The workbook's sheets other than the followed ones.
std::set<SheetId> sheets_not_followed(const std::map<SheetId, AutomationObject>& worksheets,
                                      const std::map<SheetId, Unsettling>& sheets) {
    std::set<SheetId> elsewhere;
    for (const auto& [sheet, worksheet] : worksheets)
        if (!sheets.contains(sheet)) elsewhere.insert(sheet);
    return elsewhere;
}

}  // namespace

void UnheardChanges::follow(const AutomationObject& application) {
    std::optional<bool> r1c1_style;
    const std::function<bool()> r1c1 = [&] {
        if (!r1c1_style) r1c1_style = application.get_int("ReferenceStyle").value_or(0) == xl_r1c1;
        return *r1c1_style;
    };
    // A copy, since Excel may change the table inside any automation call.
    const std::vector<WorkbookEntry> entries(workbooks_.table().entries().begin(), workbooks_.table().entries().end());
    std::map<WorkbookId, CellId> resume_at;
    std::map<WorkbookId, Following> following;
    const auto called_unheard = workbooks_.take_sheets_called_unheard();
    for (const WorkbookEntry& entry : entries) {
        const WorkbookRegistry* registry = workbooks_.registries().find(entry.id);
        if (!registry) continue;
        const auto resumed = resume_at_.find(entry.id);
        const CellId from = resumed == resume_at_.end() ? CellId() : resumed->second;
        const auto worksheets = recorded_worksheets(application, entry);
        if (!worksheets) {
            if (resumed != resume_at_.end()) resume_at.emplace(entry.id, from);
            continue;
        }
        Following& workbook = following[entry.id];
        if (const auto known = following_.find(entry.id); known != following_.end())
            workbook = std::move(known->second);
        const auto last_pass = calls_after_pass_.find(entry.id);
        const bool uncalled = last_pass != calls_after_pass_.end() && last_pass->second == calls_and_places(*registry);
        std::erase_if(workbook.found_uncalled,
                      [&](SheetId sheet) { return !uncalled || !workbook.sheets.contains(sheet); });
        note_unsettled_sheets(entry.id, *worksheets, called_unheard, workbook, uncalled);

        std::size_t budget = most_cells_followed_at_a_pass;
        std::ignore = drop_untaken_results(entry.id, *worksheets, budget, r1c1());
        // A sheet followed whole costs what many slices' reads would, so the check at rest waits for the next pass.
        const bool follows_sheets = !workbook.sheets.empty();
        if (!workbook.is_settled())
            std::ignore = follow_unsettled(entry, *worksheets, workbook, budget, r1c1_of_formulas(entry.id, r1c1));
        std::optional<CellId> next =
            check_rest_of_pass(entry, *worksheets, workbook, from, budget, follows_sheets, r1c1);
        if (!next) continue;
        if (const auto shifted = std::exchange(workbook.shifts.to_confirm, std::nullopt)) next = {*shifted, 0, 0};
        if (*next != CellId()) resume_at.emplace(entry.id, *next);
    }
    std::erase_if(following, [](const auto& workbook) { return workbook.second.is_settled(); });
    following_ = std::move(following);
    // What the bands of a sheet no longer followed read is dropped: a later follow of it starts afresh.
    std::erase_if(bands_, [&](const auto& banded) {
        const auto kept = following_.find(banded.first);
        return kept == following_.end() || !kept->second.sheets.contains(banded.second.sheet);
    });
    resume_at_ = std::move(resume_at);
    end_pass();
}

void UnheardChanges::end_pass() {
    calls_after_pass_.clear();
    for (const WorkbookEntry& entry : workbooks_.table().entries())
        if (const WorkbookRegistry* registry = workbooks_.registries().find(entry.id))
            calls_after_pass_.emplace(entry.id, calls_and_places(*registry));
    // The used ranges of workbooks closed and sheets gone since are dropped: no pass reads them again, and they would
    // otherwise pile up over a session.
    const auto open = workbooks_.table().entries();
    std::erase_if(used_ranges_, [&](const auto& used) {
        const auto entry = std::ranges::find(open, used.first.first, &WorkbookEntry::id);
        return entry == open.end() || !entry->sheets.contains(used.first.second);
    });
    const auto is_closed = [&](const auto& kept) {
        return std::ranges::find(open, kept.first, &WorkbookEntry::id) == open.end();
    };
    std::erase_if(digests_at_rest_, is_closed);
    std::erase_if(bands_, is_closed);
    std::erase_if(checked_beside_bands_, is_closed);
    std::erase_if(read_whole_next_, [&](const auto& sheet) { return is_closed(sheet); });
    std::erase_if(labels_asked_, is_closed);
    std::erase_if(r1c1_of_formulas_, is_closed);
}

bool UnheardChanges::r1c1_of_formulas(WorkbookId workbook, const std::function<bool()>& r1c1) const {
    // Once Excel has switched its reference style, the cells' formulas stay known in the style that it showed before
    // until the slices at rest take them as it shows them now, a slice a pass: a sheet followed whole meanwhile is
    // read in that style, so that only its places that differ there are read in both, rather than every place.
    const auto known = r1c1_of_formulas_.find(workbook);
    return known == r1c1_of_formulas_.end() ? r1c1() : known->second;
}

void UnheardChanges::note_unsettled_sheets(WorkbookId workbook, const std::map<SheetId, AutomationObject>& worksheets,
                                           const std::set<std::pair<WorkbookId, SheetId>>& called_unheard,
                                           Following& following, bool uncalled) {
    const auto [changed, unseen] = sheets_whose_lines_changed(workbook, worksheets);
    for (const auto& [sheet, before] : changed) {
        // Every pass reads the used ranges, so that a sheet found so, with nothing else to follow on it, changed since
        // the last pass.
        if (uncalled && !following.sheets.contains(sheet)) following.found_uncalled.insert(sheet);
        following.sheets[sheet] = Unsettling::LinesChanged;
        following.used_before.emplace(sheet, before);
    }
    // What a sheet held before its first call is not known: a formula of ours that no tracked cell holds may have
    // come there as a macro wrote it, and is calculated.
    for (const SheetId sheet : unseen)
        following.sheets.emplace(sheet, Unsettling::Unseen);
    for (const auto& [called, sheet] : called_unheard)
        if (called == workbook && worksheets.contains(sheet))
            following.sheets.emplace(sheet, Unsettling::CalledUnheard);
}

PlatformResult<> UnheardChanges::drop_untaken_results(WorkbookId workbook,
                                                      const std::map<SheetId, AutomationObject>& worksheets,
                                                      std::size_t& budget, bool r1c1) {
    const WorkbookRegistry* tracking = workbooks_.registries().find(workbook);
    if (!tracking) return {};
    std::vector<CellDigest> places;
    for (const CellId& cell : workbooks_.observer().cells_with_untaken_results(budget))
        tracking->cells().visit_from(cell, [&](const CellId& tracked_cell, const TrackedCell& tracked) {
            if (tracked_cell == cell) places.push_back(digest_of(cell, tracked));
            return false;
        });
    if (places.empty()) return {};
    std::ranges::sort(places, {}, &CellDigest::cell);
    budget -= std::min(budget, places.size());
    std::vector<CellId> gone;
    DRAVIK_CHECK(read_places(worksheets, places, r1c1, [&](const CellDigest& place, const PlaceShows& shows) {
        // The cell may still call there, and so may any formula of ours that has come to its place.
        const bool may_call = !shows.formula || formula_is_as_it_was(place, shows) ||
                              (is_formula(*shows.formula) && may_call_ours(*shows.formula));
        if (!may_call) gone.push_back(place.cell);
        return true;
    }));
    // Looked up anew, since an event inside an automation call may have released the registry. The cell itself is
    // the passes' to follow, as one that went elsewhere is.
    WorkbookRegistry* registry = workbooks_.registries().find(workbook);
    for (const CellId& cell : gone)
        if (registry && registry->cells().tracks(cell)) registry->cells().note_cell_left(cell);
    return {};
}

PlatformResult<> UnheardChanges::follow_unsettled(const WorkbookEntry& entry,
                                                  const std::map<SheetId, AutomationObject>& worksheets,
                                                  Following& following, std::size_t& budget, bool r1c1, bool has_read) {
    bool looked_for_shifts = false;
    DRAVIK_TRY(const bool shifted, follow_shifted_rows(entry, worksheets, following, budget, r1c1, looked_for_shifts));
    if (shifted) return {};
    // Else the sheets found unsettled are followed whole, as many as the budget has room for and at least one; then
    // the other sheets, for the cells that went from those to nowhere that they show.
    DRAVIK_TRY(const bool registry_held,
               follow_sheets_whole(entry, worksheets, following, budget, r1c1, !looked_for_shifts && !has_read));
    if (!registry_held) return {};
    while (following.sheets.empty() && !following.to_search.empty() && budget > 0) {
        const SheetId sheet = following.to_search.back();
        following.to_search.pop_back();
        DRAVIK_TRY(const std::size_t read, sought_cells_.search_sheet(entry.id, worksheets, sheet, following, r1c1));
        budget -= std::min(budget, read);
    }
    if (following.sheets.empty() && following.to_search.empty() && !following.sought.empty())
        return sought_cells_.forget_sought(entry.id, worksheets, following);
    return {};
}

PlatformResult<bool> UnheardChanges::follow_shifted_rows(const WorkbookEntry& entry,
                                                         const std::map<SheetId, AutomationObject>& worksheets,
                                                         Following& following, std::size_t& budget, bool r1c1,
                                                         bool& looked) {
    // Rows that came and went are followed in a few reads where the definitions' handles tell how they moved cells.
    // Moving them costs what reading them would, so the rest, the check at rest included, waits for the next pass.
    if (following.shifts.shifting) {
        DRAVIK_TRY(const bool shifted, shifted_rows_.make_next_share(entry, worksheets, following, budget, r1c1));
        if (shifted) {
            budget = 0;
            return true;
        }
    }
    // A sheet followed a band at a pass has had its few reads.
    const auto bands = bands_.find(entry.id);
    const auto is_banded = [&](SheetId sheet) { return bands != bands_.end() && bands->second.sheet == sheet; };
    for (auto sheet = following.sheets.begin(); sheet != following.sheets.end();) {
        const Unsettling why = sheet->second;
        ShiftsTold told = ShiftsTold::Not;
        if ((why == Unsettling::LinesChanged || why == Unsettling::Differs) &&
            !following.shifts.followed_whole.contains(sheet->first) && !is_banded(sheet->first)) {
            const WorkbookRegistry* registry = workbooks_.registries().find(entry.id);
            if (!registry) return false;
            const std::vector<CellDigest> digests = digests_of_followed(entry, *registry, sheet->first);
            looked = true;
            DRAVIK_TRY(told, shifted_rows_.follow(entry, worksheets, sheet->first, digests, following, budget, r1c1));
        }
        if (told == ShiftsTold::Not) {
            ++sheet;
            continue;
        }
        if (told == ShiftsTold::Followed) {
            following.used_before.erase(sheet->first);
            following.sheets.erase(sheet);
        }
        budget = 0;
        return true;
    }
    return false;
}

PlatformResult<bool> UnheardChanges::follow_sheets_whole(const WorkbookEntry& entry,
                                                         const std::map<SheetId, AutomationObject>& worksheets,
                                                         Following& following, std::size_t& budget, bool r1c1,
                                                         bool may_start_bands) {
    // A large sheet is followed a band at a pass after the others, which do not wait for its bands.
    const std::optional<SheetId> banded = sheet_to_band(entry.id, worksheets, following);
    const std::size_t budget_before = budget;
    bool first = true;
    const auto follow_whole = [&](bool with_banded) -> PlatformResult<bool> {
        while (first || budget > 0) {
            std::map<SheetId, Unsettling> sheets;
            std::vector<CellDigest> digests;
            const WorkbookRegistry* registry = workbooks_.registries().find(entry.id);
            if (!registry) return false;
            for (auto sheet = following.sheets.begin(); sheet != following.sheets.end();) {
                if (!with_banded && sheet->first == banded) {
                    ++sheet;
                    continue;
                }
                std::vector<CellDigest> more = digests_of_followed(entry, *registry, sheet->first);
                if (!sheets.empty() && digests.size() + more.size() > budget) break;
                std::ranges::move(more, std::back_inserter(digests));
                sheets.insert(*sheet);
                following.used_before.erase(sheet->first);
                read_whole_next_.erase({entry.id, sheet->first});
                sheet = following.sheets.erase(sheet);
            }
            if (sheets.empty()) break;
            first = false;
            std::ranges::sort(digests, {}, &CellDigest::cell);
            DRAVIK_TRY(const std::size_t read, follow_sheets(entry, worksheets, digests, sheets, following, r1c1));
            for (const SheetId sheet : std::views::keys(sheets))
                following.shifts.followed_whole.erase(sheet);
            budget -= std::min(budget, read);
        }
        return true;
    };
    DRAVIK_TRY(const bool registry_held, follow_whole(false));
    if (!registry_held || !banded || !following.sheets.contains(*banded)) return registry_held;
    // Its band waits for the next pass where the others took about as much.
    if (budget_before - budget > static_cast<std::size_t>(most_cells_read_in_a_band)) return true;
    DRAVIK_TRY(const bool band_read, follow_in_bands(entry, worksheets, *banded, following, r1c1,
                                                     may_start_bands && budget == budget_before));
    if (!band_read) return follow_whole(true);
    budget = 0;
    return workbooks_.registries().find(entry.id) != nullptr;
}

std::vector<CellDigest> UnheardChanges::digests_of_followed(const WorkbookEntry& entry,
                                                            const WorkbookRegistry& registry, SheetId sheet) {
    // What the passes at rest gathered holds while no cell has called, moved or gone, as after a macro's moves.
    DigestsAtRest& kept = digests_at_rest_[entry.id];
    if (kept.holds_for(registry, entry))
        if (auto gathered = kept.of_sheet(registry, entry, sheet)) return *std::move(gathered);
    return digests_of_sheet(registry, sheet);
}

void UnheardChanges::note_heard(const SheetKey& sheet, const SheetChange& change) {
    // A sheet that no pass has seen yet is looked at whole by the next, whatever the change: what it held before
    // is not known, and lines may have come or gone there unheard before the change.
    const auto remembered = used_ranges_.find({sheet.workbook, sheet.sheet});
    if (remembered == used_ranges_.end()) return;
    const auto used = used_area_of(change.worksheet);
    if (!used) return;
    // Whole lines are followed as the event tells of them.
    if (change.is_of_whole_lines() || accounts_for(change.areas, remembered->second, *used)) remembered->second = *used;
}

std::pair<std::vector<std::pair<SheetId, CellArea>>, std::vector<SheetId>> UnheardChanges::sheets_whose_lines_changed(
    WorkbookId workbook, const std::map<SheetId, AutomationObject>& worksheets) {
    std::vector<std::pair<SheetId, CellArea>> changed;
    std::vector<SheetId> unseen;
    for (const auto& [sheet, worksheet] : worksheets) {
        const auto used = used_area_of(worksheet);
        if (!used) continue;
        const auto [remembered, is_new] = used_ranges_.try_emplace({workbook, sheet}, *used);
        if (is_new) unseen.push_back(sheet);
        if (is_new || remembered->second == *used) continue;
        changed.emplace_back(sheet, std::exchange(remembered->second, *used));
    }
    return {changed, unseen};
}

PlatformResult<std::size_t> UnheardChanges::follow_sheets(const WorkbookEntry& entry,
                                                          const std::map<SheetId, AutomationObject>& worksheets,
                                                          std::span<const CellDigest> digests,
                                                          const std::map<SheetId, Unsettling>& sheets,
                                                          Following& following, bool r1c1) {
    // A sheet followed whole has its used range read for where its cells went, so its cells' places are taken from
    // that one read rather than read again a block at a time.
    const auto followed = worksheets_of_sheets(worksheets, sheets);
    const bool looks_whole = std::ranges::any_of(sheets, [&](const auto& sheet) {
        return sheet.second != Unsettling::Differs || fills_its_used_range(entry.id, sheet.first, digests);
    });
    std::map<SheetId, UsedRangeTexts> used;
    if (looks_whole) {
        DRAVIK_TRY(used, read_used_ranges(followed, digests, r1c1));
    }
    DRAVIK_TRY(PlacesRead read, read_unsettled_places(entry.id, worksheets, digests, r1c1, used));
    for (const auto& [sheet, texts] : used)
        read.cells_read += texts.cells_read();
    return settle_places(entry, worksheets, sheets, following, read, looks_whole, [&](std::size_t& cells_read) {
        return places_to_go_from(followed, looks_whole ? &used : nullptr, digests, read.unsettled, r1c1, cells_read);
    });
}

PlatformResult<std::size_t> UnheardChanges::settle_places(const WorkbookEntry& entry,
                                                          const std::map<SheetId, AutomationObject>& worksheets,
                                                          const std::map<SheetId, Unsettling>& sheets,
                                                          Following& following, PlacesRead& read, bool looks_whole,
                                                          const CandidatesOf& candidates_of) {
    auto& [moving, unsettled, rewritten, cells_read, first_read_in_every_form] = read;
    // A cell already sought elsewhere is found gone again, and is not looked for twice.
    std::erase_if(moving, [&](const MovingCell& cell) {
        return std::ranges::find(following.sought, cell.cell, &MovingCell::cell) != following.sought.end();
    });
    // What Excel rewrote alone is as it was. A cell displaced or written anew tells that lines may have come or gone,
    // as columns deleted and written again over the block leave the used range as it was, and the cells that they
    // moved are formulas of ours that no tracked cell holds.
    const bool looks_for_places = !moving.empty() || looks_whole;
    const bool any_left = std::ranges::any_of(moving, [](const MovingCell& cell) { return has_left(cell); });
    std::set<SheetId> shifted = sheets_shifted(sheets, rewritten);
    if (!any_left) {
        for (const auto& [cell, shown] : rewritten)
            accept_formula(cell, shown);
        if (!looks_for_places) {
            recalculate_with_failing(entry.id, worksheets, std::move(shifted), {}, {});
            return cells_read;
        }
    }

    DRAVIK_TRY(const std::vector<Candidate> candidates, candidates_of(cells_read));
    // Cells gone from here may have gone to another of the workbook's sheets, which later passes look at.
    const std::set<SheetId> elsewhere = sheets_not_followed(worksheets, sheets);
    const std::vector<CellMove> moves = find_moves(moving, candidates);
    WorkbookRegistry* registry = workbooks_.registries().find(entry.id);
    Moved moved = registry
                      ? move_found_cells(*registry, moves, moving, candidates, sheets, following, !elsewhere.empty())
                      : Moved();
    if (registry) accept_moved_formulas(workbooks_.registries(), *registry, moves, candidates);
    seek_elsewhere(std::move(moved.sought), sheets, elsewhere, following);
    // What a cell that stays at its place shows there is taken as it is: a text rewritten alone.
    for (const auto& [cell, shown] : rewritten)
        if (registry_tracking(entry.id, cell)) accept_formula(cell, shown);
    recalculate_with_failing(entry.id, worksheets, std::move(shifted), moved.sheets_to_recalculate,
                             std::move(moved.cells_to_recalculate));
    return cells_read;
}

bool UnheardChanges::fills_its_used_range(WorkbookId workbook, SheetId sheet,
                                          std::span<const CellDigest> digests) const {
    const auto [first, end] =
        std::ranges::equal_range(digests, sheet, {}, [](const CellDigest& digest) { return digest.cell.sheet; });
    return fills_its_used_range(workbook, sheet, static_cast<std::size_t>(end - first));
}

bool UnheardChanges::fills_its_used_range(WorkbookId workbook, SheetId sheet, std::size_t cells) const {
    // A sheet found to differ nearly always has cells that moved or went, whose places are looked for over its used
    // range: where its cells' places are a good share of that, it is read once, and those places with it.
    const auto used = used_ranges_.find({workbook, sheet});
    if (used == used_ranges_.end()) return false;
    return 3 * static_cast<std::int64_t>(cells) >= size_of(used->second);
}

PlatformResult<std::vector<Candidate>> UnheardChanges::places_to_go_from(
    const std::map<SheetId, AutomationObject>& followed, const std::map<SheetId, UsedRangeTexts>* used,
    std::span<const CellDigest> digests, const std::set<CellId>& unsettled, bool r1c1, std::size_t& cells_read) {
    const auto is_settled = [&](const CellId& place) {
        return std::ranges::binary_search(digests, place, {}, &CellDigest::cell) && !unsettled.contains(place);
    };
    std::vector<Candidate> candidates;
    if (used) {
        for (const UsedRangeTexts& texts : std::views::values(*used))
            add_places_to_go(texts, is_settled, candidates);
        return candidates;
    }
    DRAVIK_TRY(auto found, places_to_go(followed, is_settled,
                                        [&](const AutomationObject& range) { return read_formulas(range, r1c1); }));
    cells_read += found.second;
    return std::move(found.first);
}

void UnheardChanges::recalculate_with_failing(WorkbookId workbook,
                                              const std::map<SheetId, AutomationObject>& worksheets,
                                              std::set<SheetId> shifted, const std::set<SheetId>& whole,
                                              std::vector<CellId> cells) {
    std::erase_if(shifted, [&](SheetId sheet) { return whole.contains(sheet); });
    if (const WorkbookRegistry* registry = workbooks_.registries().find(workbook))
        std::ranges::move(failing_cells(*registry, shifted), std::back_inserter(cells));
    // A mark that fails is made again once the cells are due for other reasons; the moves stand.
    std::ignore = recalculate(worksheets, whole, cells);
}

std::pair<std::uint64_t, std::uint64_t> calls_and_places(const WorkbookRegistry& registry) {
    return {registry.cells().calls_begun(), registry.cells().places_revision()};
}

}  // namespace dravik::addin
