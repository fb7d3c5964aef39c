#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include "addin/lifecycle/cell_labels.hpp"
#include "addin/lifecycle/digests_at_rest.hpp"
#include "addin/lifecycle/slices_at_rest.hpp"
#include "addin/lifecycle/unheard_changes.hpp"

// How a pass at rest checks a slice of the tracked cells against what their places show, and what it does with one
// found to differ.
namespace dravik::addin {

std::optional<CellId> UnheardChanges::check_rest_of_pass(const WorkbookEntry& entry,
                                                         const std::map<SheetId, AutomationObject>& worksheets,
                                                         Following& following, const CellId& from, std::size_t& budget,
                                                         bool followed_sheets, const std::function<bool()>& r1c1) {
    // What is left of the budget checks a slice at rest, once what a change has unsettled is followed. While a large
    // sheet is followed a band at a pass, a slice of the others is checked beside each band, so that what changes
    // there does not wait for its bands; those slices go round on their own, and the check at rest goes on where it
    // was once the bands are in.
    if (budget > 0 && !followed_sheets && following.sheets.empty())
        return check_at_rest(entry, worksheets, following, from, budget, r1c1);
    if (const std::optional<SheetId> banded = sheet_in_bands_alone(entry.id, following)) {
        std::size_t beside_budget = most_cells_checked_at_rest;
        CellId& beside_from = checked_beside_bands_[entry.id];
        const std::optional<CellId> after =
            check_at_rest(entry, worksheets, following, beside_from, beside_budget, r1c1, banded);
        if (!after) return std::nullopt;
        beside_from = *after;
    }
    return from;
}

std::optional<CellId> UnheardChanges::check_at_rest(const WorkbookEntry& entry,
                                                    const std::map<SheetId, AutomationObject>& worksheets,
                                                    Following& following, const CellId& from, std::size_t& budget,
                                                    const std::function<bool()>& r1c1, std::optional<SheetId> beside) {
    std::optional<std::pair<std::vector<CellDigest>, CellId>> checked;
    if (!beside) {
        checked = digests_to_check(entry, from);
    } else if (const WorkbookRegistry* registry = workbooks_.registries().find(entry.id)) {
        Slice slice = slice_beside(entry, *registry, from, *beside, most_cells_checked_beside_bands);
        checked.emplace(std::move(slice.digests), slice.next);
    }
    if (!checked) return std::nullopt;
    const auto& [digests, next] = *checked;
    // Only what a change has unsettled calls for a look at a whole sheet.
    std::optional<SheetId> unsettled;
    std::vector<CellDigest> failing;
    // Of the slice's formulas, those that its places show in this style and those shown in the other alone.
    std::size_t in_this_style = 0;
    std::size_t in_the_other = 0;
    const auto read = read_places(worksheets, digests, r1c1(), [&](const CellDigest& digest, PlaceShows shows) {
        if (digest.formula && shows.formula) {
            in_this_style += shows.formula_digest == *digest.formula;
            in_the_other += shows.other_style && text_digest(*shows.other_style) == *digest.formula;
        }
        if (formula_is_as_it_was(digest, shows) && handle_is_as_it_was(digest, shows)) {
            if (digest.shows_an_error && digest.label != label_refused) failing.push_back(digest);
            return true;
        }
        if (is_rewritten_in_place(entry.id, digest, shows)) return true;
        unsettled = digest.cell.sheet;
        return false;
    });
    budget -= std::min(budget, digests.size());
    // The slice has taken its formulas in this style; those of the slices still to come are known as it found its own.
    if (in_this_style + in_the_other > 0) r1c1_of_formulas_[entry.id] = in_the_other > in_this_style ? !r1c1() : r1c1();
    std::set<SheetId> labels_lost;
    if (read && *read) {
        const std::vector<CellDigest> asked = labels_to_ask(entry.id, failing);
        labels_lost = labels_.sheets_of_lost_labels(entry.id, worksheets, asked);
        labels_.give_labels(entry.id, worksheets, asked, labels_lost);
    }
    for (const SheetId sheet : labels_lost)
        following.sheets.emplace(sheet, Unsettling::LabelLost);
    if (!unsettled && labels_lost.empty()) return next;
    // The slice is checked again once the sheet has been followed, for other sheets may differ too.
    if (unsettled) following.sheets.emplace(*unsettled, Unsettling::Differs);
    if (beside) return from;
    // The slice has had its reads: a sheet followed a band at a pass starts at the next.
    std::ignore = follow_unsettled(entry, worksheets, following, budget, r1c1_of_formulas(entry.id, r1c1), true);
    return from;
}

std::vector<CellDigest> UnheardChanges::labels_to_ask(WorkbookId workbook, const std::vector<CellDigest>& failing) {
    if (failing.size() <= most_labels_checked_at_rest) return failing;
    // In turn over the passes whose slices hold them: first those not asked since the slice's last round.
    std::set<CellId>& asked = labels_asked_[workbook];
    const WorkbookRegistry* registry = workbooks_.registries().find(workbook);
    // Those of cells gone since go now and then.
    if (!registry || asked.size() > registry->tracked_cell_count()) asked.clear();
    std::vector<CellDigest> to_ask;
    for (const CellDigest& digest : failing)
        if (to_ask.size() < most_labels_checked_at_rest && !asked.contains(digest.cell)) to_ask.push_back(digest);
    if (to_ask.empty()) {
        for (const CellDigest& digest : failing)
            asked.erase(digest.cell);
        to_ask.assign(failing.begin(), failing.begin() + most_labels_checked_at_rest);
    }
    for (const CellDigest& digest : to_ask)
        asked.insert(digest.cell);
    return to_ask;
}

std::optional<std::pair<std::vector<CellDigest>, CellId>> UnheardChanges::digests_to_check(const WorkbookEntry& entry,
                                                                                           const CellId& from) {
    const WorkbookRegistry* registry = workbooks_.registries().find(entry.id);
    if (!registry) return std::nullopt;
    DigestsAtRest& kept = digests_at_rest_[entry.id];
    kept.holds_for(*registry, entry);
    Slice slice = kept.whole() ? slice_of_kept(*registry, kept, from) : slice_of_registry(entry, *registry, kept, from);
    return std::pair(std::move(slice.digests), slice.next);
}

}  // namespace dravik::addin
