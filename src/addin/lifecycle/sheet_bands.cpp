#include <algorithm>
#include <cstdint>
#include <iterator>
#include <map>
#include <optional>
#include <ranges>
#include <span>
#include <vector>

#include "addin/lifecycle/cell_digest.hpp"
#include "addin/lifecycle/cell_moves.hpp"
#include "addin/lifecycle/unheard_changes.hpp"

// How the passes follow a large sheet a band of rows at a pass, and which sheet that is.
namespace dravik::addin {

std::optional<SheetId> UnheardChanges::sheet_in_bands_alone(WorkbookId workbook, const Following& following) const {
    const auto bands = bands_.find(workbook);
    if (bands == bands_.end() || following.sheets.size() != 1 || !following.sheets.contains(bands->second.sheet) ||
        following.shifts.shifting || !following.to_search.empty())
        return std::nullopt;
    return bands->second.sheet;
}

std::optional<SheetId> UnheardChanges::sheet_to_band(WorkbookId workbook,
                                                     const std::map<SheetId, AutomationObject>& worksheets,
                                                     const Following& following) const {
    for (const SheetId sheet : std::views::keys(following.sheets)) {
        const auto used = used_ranges_.find({workbook, sheet});
        if (used != used_ranges_.end() && worksheets.contains(sheet) &&
            size_of(used->second) > 2 * most_cells_read_in_a_band && !read_whole_next_.contains({workbook, sheet}))
            return sheet;
    }
    return std::nullopt;
}

PlatformResult<bool> UnheardChanges::follow_in_bands(const WorkbookEntry& entry,
                                                     const std::map<SheetId, AutomationObject>& worksheets,
                                                     SheetId sheet, Following& following, bool r1c1, bool may_start) {
    const Unsettling why = following.sheets.at(sheet);
    const auto used = used_ranges_.find({entry.id, sheet});
    const auto worksheet = worksheets.find(sheet);
    const WorkbookRegistry* registry = workbooks_.registries().find(entry.id);
    const auto declines = [&] {
        bands_.erase(entry.id);
        return false;
    };
    if (!registry || used == used_ranges_.end() || worksheet == worksheets.end()) return declines();
    bool waits = false;
    BandsRead* state = bands_going_on(entry.id, sheet, used->second, *registry, may_start, waits);
    if (!state) return declines();
    if (waits) return true;
    if (!state->started) {
        state->started = true;
        if (why == Unsettling::Differs && !fills_its_used_range(entry.id, sheet, tracked_cells_of(*registry, sheet)))
            return declines();
    }
    DRAVIK_TRY(const std::optional<bool> was_last, read_band(entry, worksheets, worksheet->second, *state, r1c1));
    if (!was_last) return declines();
    if (!*was_last) return true;
    BandsRead done = std::move(*state);
    bands_.erase(entry.id);
    DRAVIK_CHECK(settle_bands(entry, worksheets, std::move(done), why, following));
    return true;
}

UnheardChanges::BandsRead* UnheardChanges::bands_going_on(WorkbookId workbook, SheetId sheet, const CellArea& used,
                                                          const WorkbookRegistry& registry, bool may_start,
                                                          bool& waits) {
    // The bands go on where nothing has changed since the last, and else start again, as often as a few times.
    auto bands = bands_.find(workbook);
    const bool was_banded = bands != bands_.end() && bands->second.sheet == sheet;
    if (was_banded && bands->second.used == used && bands->second.calls_and_places == calls_and_places(registry))
        return &bands->second;
    const int restarts = was_banded ? bands->second.restarts + 1 : 0;
    if (restarts > most_band_restarts) return nullptr;
    bands = bands_
                .insert_or_assign(workbook, BandsRead{.sheet = sheet,
                                                      .used = used,
                                                      .next_row = used.first_row,
                                                      .calls_and_places = calls_and_places(registry),
                                                      .restarts = restarts})
                .first;
    // A pass that has looked for rows' shifts leaves the first band to the next.
    waits = !may_start;
    return &bands->second;
}

PlatformResult<std::optional<bool>> UnheardChanges::read_band(const WorkbookEntry& entry,
                                                              const std::map<SheetId, AutomationObject>& worksheets,
                                                              const AutomationObject& worksheet, BandsRead& state,
                                                              bool r1c1) {
    const CellArea& area = state.used;
    const std::int32_t columns = std::max(1, area.end_column - area.first_column);
    const std::int32_t band_rows =
        std::max<std::int32_t>(1, static_cast<std::int32_t>(most_cells_read_in_a_band / columns));
    const RowSpan rows{state.next_row, std::min(area.end_row, state.next_row + band_rows)};
    const bool is_first = rows.first == area.first_row;
    const bool is_last = rows.end == area.end_row;
    // The band's tracked cells, in order, as the registry holds them while nothing changes between the bands. The
    // first band takes those above the used range, and the last those below it: their places show nothing.
    const WorkbookRegistry* registry = workbooks_.registries().find(entry.id);
    if (!registry) return std::optional<bool>();
    std::vector<CellDigest> digests;
    registry->cells().visit_from(CellId{.sheet = state.sheet, .row = is_first ? 0 : rows.first},
                                 [&](const CellId& cell, const TrackedCell& tracked) {
                                     if (cell.sheet != state.sheet || (!is_last && cell.row >= rows.end)) return false;
                                     digests.push_back(digest_of(cell, tracked));
                                     return true;
                                 });
    const std::map<SheetId, AutomationObject> followed{{state.sheet, worksheet}};
    DRAVIK_TRY(const auto texts, read_used_ranges(followed, digests, r1c1, rows));
    if (!texts.contains(state.sheet)) return std::optional<bool>();
    DRAVIK_TRY(PlacesRead read, read_unsettled_places(entry.id, worksheets, digests, r1c1, texts));
    DRAVIK_TRY(std::vector<Candidate> candidates,
               places_to_go_from(followed, &texts, digests, read.unsettled, r1c1, read.cells_read));
    const auto first_read_in_every_form =
        read.moving.begin() + static_cast<std::ptrdiff_t>(read.first_read_in_every_form);
    std::move(read.moving.begin(), first_read_in_every_form, std::back_inserter(state.read.moving));
    std::move(first_read_in_every_form, read.moving.end(), std::back_inserter(state.read_in_every_form));
    state.read.unsettled.merge(read.unsettled);
    std::ranges::move(read.rewritten, std::back_inserter(state.read.rewritten));
    std::ranges::move(candidates, std::back_inserter(state.candidates));
    state.next_row = rows.end;
    // Looked up anew, since an event inside an automation call may have released the registry.
    registry = workbooks_.registries().find(entry.id);
    if (!registry) return std::optional<bool>();
    if (!is_last) state.calls_and_places = calls_and_places(*registry);
    return std::optional(is_last);
}

PlatformResult<> UnheardChanges::settle_bands(const WorkbookEntry& entry,
                                              const std::map<SheetId, AutomationObject>& worksheets, BandsRead done,
                                              Unsettling why, Following& following) {
    const SheetId sheet = done.sheet;
    std::ranges::move(done.read_in_every_form, std::back_inserter(done.read.moving));
    // A cell that went nowhere that the bands showed may have gone between them from a band not yet read to one read
    // already. Where the sheet's lines may have changed, it is calculated again whole for such a cell, which then
    // calls from wherever it is. Else one that shows no handle goes on showing what it showed, and calls again once
    // Excel calculates it; but a definition forgotten would take its object from the cells that read its handle, and
    // only the whole sheet read at once tells where it went.
    std::erase_if(done.read.moving, [&](const MovingCell& cell) {
        return std::ranges::find(following.sought, cell.cell, &MovingCell::cell) != following.sought.end();
    });
    if (why == Unsettling::Differs && !following.shifts.followed_whole.contains(sheet)) {
        const std::vector<CellMove> moves = find_moves(done.read.moving, done.candidates);
        const bool every_definition_went_somewhere = std::ranges::all_of(done.read.moving, [&](const MovingCell& cell) {
            return !has_left(cell) || !cell.handle ||
                   std::ranges::find(moves, cell.cell, &CellMove::from) != moves.end();
        });
        if (!every_definition_went_somewhere) {
            read_whole_next_.insert({entry.id, sheet});
            return {};
        }
    }
    const std::map<SheetId, Unsettling> sheets{{sheet, why}};
    following.used_before.erase(sheet);
    following.sheets.erase(sheet);
    DRAVIK_CHECK(settle_places(entry, worksheets, sheets, following, done.read, true,
                               [&](std::size_t&) { return PlatformResult<std::vector<Candidate>>(done.candidates); }));
    following.shifts.followed_whole.erase(sheet);
    return {};
}

}  // namespace dravik::addin
