#include "addin/lifecycle/shifted_rows.hpp"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "addin/lifecycle/excel_objects.hpp"
#include "addin/lifecycle/place_blocks.hpp"
#include "addin/lifecycle/recalculation.hpp"
#include "addin/lifecycle/sought_cells.hpp"
#include "addin/registry/formula_text.hpp"
#include "addin/registry/tracked_cells.hpp"

namespace dravik::addin {
namespace {

/// The blocks of the sheet's definitions, the cells that show handles.
std::vector<Block> blocks_of_definitions(std::span<const CellDigest> digests) {
    std::vector<CellDigest> definitions;
    std::ranges::copy_if(digests, std::back_inserter(definitions),
                         [](const CellDigest& digest) { return digest.handle.has_value(); });
    return blocks_of(definitions);
}

/// What each place of the definitions' blocks shows, read whole, one `Value2` a block: the digest of its text, none for
/// a value that is no text. Held a block at a time rather than a place at a time, since the blocks of a large desk hold
/// tens of thousands of places, which are looked up mostly in order. The blocks, as `blocks_of` gives them, are few
/// and do not overlap.
class BlocksShown {
public:
    PlatformResult<> read(const AutomationObject& worksheet, SheetId sheet, std::span<const Block> blocks) {
        sheet_ = sheet;
        for (const Block& block : blocks) {
            DRAVIK_TRY(const AutomationObject range, worksheet.get_object("Range", {address_of(block.area)}));
            DRAVIK_TRY(automation::Value shown, range.get("Value2"));
            DRAVIK_TRY(const BlockTexts texts, BlockTexts::of(std::move(shown), block.area));
            Read& read = read_.emplace_back(block.area);
            read.digests.reserve(static_cast<std::size_t>(size_of(block.area)));
            for (std::int32_t row = block.area.first_row; row < block.area.end_row; ++row)
                for (std::int32_t column = block.area.first_column; column < block.area.end_column; ++column) {
                    const std::string* text = texts.at({sheet, row, column});
                    read.digests.push_back(text ? std::optional(text_digest(*text)) : std::nullopt);
                }
        }
        return {};
    }

    /// What the place shows; null where no block read holds it.
    const std::optional<std::size_t>* find(const CellId& place) {
        if (place.sheet != sheet_) return nullptr;
        const auto holds = [&](std::size_t block) { return read_[block].area.holds(place.row, place.column); };
        if (last_ >= read_.size() || !holds(last_)) {
            last_ = 0;
            while (last_ < read_.size() && !holds(last_))
                ++last_;
            if (last_ == read_.size()) return nullptr;
        }
        const Read& read = read_[last_];
        const auto columns = static_cast<std::size_t>(read.area.end_column - read.area.first_column);
        return &read.digests[static_cast<std::size_t>(place.row - read.area.first_row) * columns +
                             static_cast<std::size_t>(place.column - read.area.first_column)];
    }

private:
    struct Read {
        CellArea area;
        std::vector<std::optional<std::size_t>> digests;
    };

    SheetId sheet_ = 0;
    std::vector<Read> read_;
    std::size_t last_ = 0;
};

std::size_t cells_in(std::span<const Block> blocks) {
    std::size_t cells = 0;
    for (const Block& block : blocks)
        cells += static_cast<std::size_t>(size_of(block.area));
    return cells;
}

/// The cells of the sheet's used range as last seen, 0 where it is not known.
std::size_t cells_of_used_range(const UsedRanges& used_ranges, WorkbookId workbook, SheetId sheet) {
    const auto used = used_ranges.find({workbook, sheet});
    return used == used_ranges.end() ? 0 : static_cast<std::size_t>(size_of(used->second));
}

/// The range of the one place.
PlatformResult<AutomationObject> range_at(const AutomationObject& worksheet, const CellId& place) {
    return worksheet.get_object("Range", {address_of({place.row, place.column, place.row + 1, place.column + 1})});
}

/// Whether the place shows a formula of the shape of `formula`, as Excel rewrites a formula's references.
PlatformResult<bool> shows_formula_of_shape(const AutomationObject& worksheet, const CellId& place,
                                            const std::string& formula, bool r1c1,
                                            KnownFormulaProperties& formula_properties) {
    DRAVIK_TRY(const AutomationObject range, range_at(worksheet, place));
    DRAVIK_TRY(automation::Value formulas, read_formulas(range, r1c1, formula_properties));
    DRAVIK_TRY(const BlockTexts texts,
               BlockTexts::of(std::move(formulas), {place.row, place.column, place.row + 1, place.column + 1}));
    const std::string* shown = texts.at(place);
    return shown && is_formula(*shown) && may_hold(formula, FormulaForms(std::vector<std::string>{*shown}));
}

}  // namespace

PlatformResult<ShiftsTold> ShiftedRows::follow(const WorkbookEntry& entry,
                                               const std::map<SheetId, AutomationObject>& worksheets, SheetId sheet,
                                               std::span<const CellDigest> digests, Following& following,
                                               std::size_t& budget, bool r1c1) {
    const auto worksheet = worksheets.find(sheet);
    if (worksheet == worksheets.end() || !workbooks_.registries().find(entry.id)) return ShiftsTold::Not;
    // What the definitions' places show, where their blocks have been read whole.
    BlocksShown read_whole;
    std::size_t places_read = 0;
    const ReadShown read = [&](const CellId& place) -> PlatformResult<std::optional<std::size_t>> {
        if (const std::optional<std::size_t>* known = read_whole.find(place)) return *known;
        ++places_read;
        DRAVIK_TRY(const AutomationObject range, range_at(worksheet->second, place));
        DRAVIK_TRY(const automation::Value shown, range.get("Value2"));
        const auto* text = std::get_if<std::string>(&shown);
        return text ? std::optional(text_digest(*text)) : std::nullopt;
    };
    const ReadLabel read_label = [&](const CellId& place, std::uint64_t label) -> PlatformResult<bool> {
        ++places_read;
        DRAVIK_TRY(const AutomationObject range, range_at(worksheet->second, place));
        DRAVIK_TRY(const std::string shown, range.get_text("ID"));
        return shown == labels_.text_of(label);
    };
    const ReadFormula read_formula = [&](const CellDigest& cell, const CellId& place) -> PlatformResult<bool> {
        const WorkbookRegistry* registry = workbooks_.registries().find(entry.id);
        const std::optional<std::string> formula =
            registry ? registry->cells().last_read_formula(cell.cell) : std::nullopt;
        // Any formula may be one that is not known.
        if (!formula) return false;
        ++places_read;
        return shows_formula_of_shape(worksheet->second, place, *formula, r1c1, formula_properties_);
    };
    // Rows that came and went in many places take more reads of single places than reading the definitions' blocks
    // whole, once, as a pass at rest reads them, where the budget, or the sheet's used range, which following the
    // sheet whole would read, has room for them: the next pass does, once this has spent a pass's single reads.
    std::optional<RowShifts> shifts;
    const bool in_many_places = following.shifts.in_many_places.erase(sheet) > 0;
    if (!in_many_places) {
        DRAVIK_TRY(shifts, find_row_shifts(digests, read, most_places_read_for_shifts, read_label, read_formula));
        if (!shifts && places_read >= most_places_read_for_shifts) {
            following.shifts.in_many_places.insert(sheet);
            return ShiftsTold::Later;
        }
    } else {
        const std::vector<Block> blocks = blocks_of_definitions(digests);
        const std::size_t cells = cells_in(blocks);
        if (cells + places_read > std::max(budget, cells_of_used_range(used_ranges_, entry.id, sheet))) {
            budget -= std::min(budget, places_read);
            return ShiftsTold::Not;
        }
        DRAVIK_CHECK(read_whole.read(worksheet->second, sheet, blocks));
        places_read += cells;
        DRAVIK_TRY(shifts,
                   find_row_shifts(digests, read, cells + most_places_read_for_shifts, read_label, read_formula));
    }
    budget -= std::min(budget, places_read);
    if (!shifts || !accounts_for_used_range(entry.id, digests, *shifts, following)) return ShiftsTold::Not;
    const bool called = !following.found_uncalled.contains(sheet);
    return start_moves(entry, worksheets, sheet, *std::move(shifts), in_many_places, called, following, budget, r1c1);
}

PlatformResult<ShiftsTold> ShiftedRows::start_moves(const WorkbookEntry& entry,
                                                    const std::map<SheetId, AutomationObject>& worksheets,
                                                    SheetId sheet, RowShifts shifts, bool in_many_places, bool called,
                                                    Following& following, std::size_t& budget, bool r1c1) {
    const WorkbookRegistry* registry = workbooks_.registries().find(entry.id);
    if (!registry) return ShiftsTold::Followed;
    Shifting shifting{.sheet = sheet,
                      .moves = std::move(shifts.moves),
                      .gone = std::move(shifts.gone),
                      .called_before_found = called,
                      .calls_begun = registry->cells().calls_begun(),
                      .places_revision = registry->cells().places_revision()};
    // A pass that has read the definitions' blocks whole has spent what taking the moves would cost, and so has one
    // that found more moves than a share.
    if (in_many_places || shifting.moves.size() > most_cells_moved_at_a_pass) {
        following.shifts.shifting = std::move(shifting);
        return ShiftsTold::Followed;
    }
    DRAVIK_CHECK(take(entry, worksheets, std::move(shifting), following, budget, r1c1));
    return ShiftsTold::Followed;
}

PlatformResult<> ShiftedRows::take(const WorkbookEntry& entry, const std::map<SheetId, AutomationObject>& worksheets,
                                   Shifting shifting, Following& following, std::size_t& budget, bool r1c1) {
    // What the registry holds is looked up anew after the automation calls, since an event that arrives inside one
    // may have released it or moved the cells.
    WorkbookRegistry* registry = workbooks_.registries().find(entry.id);
    if (!registry) return {};
    std::vector<MovingCell> gone;
    for (const CellId& cell : std::exchange(shifting.gone, {})) {
        if (!registry->cells().tracks(cell)) continue;
        std::optional<std::string> formula = registry->cells().last_read_formula(cell);
        std::string shape = formula ? formula_shape(*formula) : std::string();
        gone.push_back(
            {cell, std::move(formula), std::move(shape), registry->cells().shown_handle(cell), Unsettled::Gone});
    }
    std::erase_if(shifting.moves, [&](const CellMove& move) { return !registry->cells().tracks(move.from); });
    std::set<SheetId> elsewhere;
    for (const auto& [other, other_worksheet] : worksheets)
        if (other != shifting.sheet) elsewhere.insert(other);
    const std::map<SheetId, Unsettling> sheets{{shifting.sheet, Unsettling::LinesChanged}};
    // Moves that go round, each to the place of the next, can only be made at once.
    std::optional<std::vector<CellMove>> ordered = in_moving_order(shifting.moves);
    if (ordered) shifting.moves = *std::move(ordered);
    const std::size_t made_now =
        ordered ? std::min(shifting.moves.size(), most_cells_moved_at_a_pass) : shifting.moves.size();
    std::set<SheetId> uncalled;
    if (!shifting.called_before_found) uncalled.insert(shifting.sheet);
    Moved moved =
        move_cells(*registry, shifting.moves, made_now, gone, {}, {shifting.sheet}, !elsewhere.empty(), uncalled);
    seek_elsewhere(std::move(moved.sought), sheets, elsewhere, following);
    registry = workbooks_.registries().find(entry.id);
    if (!registry) return {};
    shifting.sheets_to_recalculate = std::move(moved.sheets_to_recalculate);
    shifting.cells_to_recalculate = std::move(moved.cells_to_recalculate);
    shifting.calls_begun = registry->cells().calls_begun();
    shifting.places_revision = registry->cells().places_revision();
    shifting.taken = true;
    return make_share(entry.id, worksheets, std::move(shifting), made_now, following, budget, r1c1);
}

bool ShiftedRows::accounts_for_used_range(WorkbookId workbook, std::span<const CellDigest> cells,
                                          const RowShifts& shifts, const Following& following) const {
    if (cells.empty()) return true;
    const SheetId sheet = cells.front().cell.sheet;
    const auto before = following.used_before.find(sheet);
    const auto now = used_ranges_.find({workbook, sheet});
    if (before == following.used_before.end() || now == used_ranges_.end()) return true;
    // The last cell that stays, and where the rows took it; rows deleted below it leave the range's end untold.
    const auto last = std::ranges::find_if(cells.rbegin(), cells.rend(), [&](const CellDigest& digest) {
        return std::ranges::find(shifts.gone, digest.cell) == shifts.gone.end();
    });
    if (last == cells.rend() || last != cells.rbegin()) return true;
    const auto moved = std::ranges::find(shifts.moves, last->cell, &CellMove::from);
    const std::int32_t rows = moved == shifts.moves.end() ? 0 : moved->to.row - moved->from.row;
    return now->second.end_row == before->second.end_row + rows;
}

PlatformResult<bool> ShiftedRows::make_next_share(const WorkbookEntry& entry,
                                                  const std::map<SheetId, AutomationObject>& worksheets,
                                                  Following& following, std::size_t& budget, bool r1c1) {
    Shifting shifting = *std::exchange(following.shifts.shifting, std::nullopt);
    WorkbookRegistry* registry = workbooks_.registries().find(entry.id);
    const bool holds = registry && worksheets.contains(shifting.sheet) && !following.sheets.contains(shifting.sheet) &&
                       registry->cells().calls_begun() == shifting.calls_begun &&
                       registry->cells().places_revision() == shifting.places_revision;
    if (!holds) {
        // What the moves made so far have left is calculated, and the sheet is followed whole, as it now stands: found
        // afresh by a few reads, the moves would be made a share at a pass again, and could be found no longer to hold
        // at each pass of a desk that calculates between them.
        std::ignore = recalculate(worksheets, shifting.sheets_to_recalculate, shifting.cells_to_recalculate);
        following.sheets.emplace(shifting.sheet, Unsettling::Differs);
        following.shifts.followed_whole.insert(shifting.sheet);
        return false;
    }
    if (!shifting.taken) {
        DRAVIK_CHECK(take(entry, worksheets, std::move(shifting), following, budget, r1c1));
        return true;
    }
    const std::size_t made_now = std::min(shifting.moves.size(), most_cells_moved_at_a_pass);
    registry->move_cells(std::span(shifting.moves).first(made_now));
    shifting.calls_begun = registry->cells().calls_begun();
    shifting.places_revision = registry->cells().places_revision();
    DRAVIK_CHECK(make_share(entry.id, worksheets, std::move(shifting), made_now, following, budget, r1c1));
    return true;
}

PlatformResult<> ShiftedRows::make_share(WorkbookId workbook, const std::map<SheetId, AutomationObject>& worksheets,
                                         Shifting shifting, std::size_t made, Following& following, std::size_t& budget,
                                         bool r1c1) {
    const auto worksheet = worksheets.find(shifting.sheet);
    PlatformResult<> accepted;
    if (worksheet != worksheets.end())
        accepted =
            accept_moved_formulas(workbook, worksheet->second, std::span(shifting.moves).first(made), budget, r1c1);
    shifting.moves.erase(shifting.moves.begin(), shifting.moves.begin() + static_cast<std::ptrdiff_t>(made));
    if (!shifting.moves.empty()) {
        following.shifts.shifting = std::move(shifting);
        return accepted;
    }
    following.shifts.to_confirm = shifting.sheet;
    // A mark that fails is made again once the cells are due for other reasons; the moves stand.
    std::ignore = recalculate(worksheets, shifting.sheets_to_recalculate, shifting.cells_to_recalculate);
    return accepted;
}

PlatformResult<> ShiftedRows::accept_moved_formulas(WorkbookId workbook, const AutomationObject& worksheet,
                                                    std::span<const CellMove> moves, std::size_t& budget, bool r1c1) {
    std::vector<CellDigest> places;
    for (const CellMove& move : moves)
        places.push_back({move.to});
    std::ranges::sort(places, {}, &CellDigest::cell);
    budget -= std::min(budget, places.size());
    for (const Block& block : blocks_of(places)) {
        DRAVIK_TRY(const AutomationObject range, worksheet.get_object("Range", {address_of(block.area)}));
        DRAVIK_TRY(automation::Value formulas, read_formulas(range, r1c1, formula_properties_));
        DRAVIK_TRY(const BlockTexts texts, BlockTexts::of(std::move(formulas), block.area));
        const WorkbookRegistry* registry = workbooks_.registries().find(workbook);
        if (!registry) return {};
        for (const CellDigest& place : block.cells) {
            const std::string* shown = texts.at(place.cell);
            // Excel rewrites the references of a formula that rows have moved. A place that shows no formula of
            // ours holds an edit, which the passes at rest find.
            if (!shown || !is_formula(*shown) || !may_call_ours(*shown) || !registry->cells().tracks(place.cell))
                continue;
            // The registry compares the place with it from then on, and the browser shows it.
            if (registry->cells().present_formula(place.cell) != *shown)
                workbooks_.registries().note_formula_shown(place.cell, *shown);
        }
    }
    return {};
}

}  // namespace dravik::addin
