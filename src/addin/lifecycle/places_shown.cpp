#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "addin/lifecycle/formula_reader.hpp"
#include "addin/lifecycle/place_blocks.hpp"
#include "addin/lifecycle/unheard_changes.hpp"
#include "addin/registry/formula_text.hpp"
#include "addin/registry/object_handle.hpp"

// How the passes read what the tracked cells' places show, and take it against what each cell was.
namespace dravik::addin {
namespace {

/// What a tracked cell's place shows against the formula of its last call.
enum class Standing : std::uint8_t {
    /// Its formula, or one that it may hold: an unreadable formula, or one of a cell whose formula is not known.
    Same,
    /// Its formula as Excel rewrites references, which may also be another cell's of the same shape moved there.
    Rewritten,
    /// No formula, or one of another shape: the cell was emptied, edited or moved away.
    Gone,
};

Standing standing_of(const std::optional<std::string>& tracked, const FormulaForms& forms) {
    if (!may_hold(tracked, forms)) return Standing::Gone;
    return has_another_formula(tracked, forms) ? Standing::Rewritten : Standing::Same;
}

/// The standing as far as the one text that a block shows at the place can tell it: a place that shows no formula in
/// this form shows none in any, and a formula in it is compared as the only form known.
Standing standing_of(const std::optional<std::string>& tracked, std::string_view shown) {
    if (!is_formula(shown)) return Standing::Gone;
    return standing_of(tracked, FormulaForms(std::vector<std::string>{std::string(shown)}));
}

/// Whether a pass reads what Excel shows at its place.
bool reads_what_it_shows(const CellDigest& digest) {
    return digest.handle.has_value() && digest.checks_handle;
}

/// Whether a pass that reads a sheet's used range reads what Excel shows at the place: also where the cell failed,
/// whose place then shows an error, and a handle only where another cell has come there.
bool reads_what_it_shows_whole(const CellDigest& digest) {
    return reads_what_it_shows(digest) || (digest.shows_an_error && !digest.handle);
}

/// What the places of the block whose cells compare the handle shown with their own show, read a run of columns at a
/// time: most places of a block of definitions are taken by their formulas alone.
PlatformResult<std::vector<BlockTexts>> read_values(const AutomationObject& worksheet, const AutomationObject& range,
                                                    const Block& block) {
    std::vector<std::optional<RowSpan>> columns(
        static_cast<std::size_t>(block.area.end_column - block.area.first_column));
    for (const CellDigest& digest : block.cells) {
        const CellId& cell = digest.cell;
        if (!reads_what_it_shows(digest)) continue;
        auto& span = columns[static_cast<std::size_t>(cell.column - block.area.first_column)];
        if (!span) span = RowSpan{cell.row, cell.row + 1};
        span->first = std::min(span->first, cell.row);
        span->end = std::max(span->end, cell.row + 1);
    }
    std::vector<BlockTexts> values;
    for (const CellArea& area : blocks_of_values(block.area, columns)) {
        DRAVIK_TRY(const AutomationObject of_area, area == block.area
                                                       ? PlatformResult<AutomationObject>(range)
                                                       : worksheet.get_object("Range", {address_of(area)}));
        DRAVIK_TRY(automation::Value texts, of_area.get("Value2"));
        DRAVIK_TRY(BlockTexts read, BlockTexts::of(std::move(texts), area));
        values.push_back(std::move(read));
    }
    return values;
}

}  // namespace

PlatformResult<bool> UnheardChanges::read_places(const std::map<SheetId, AutomationObject>& worksheets,
                                                 std::span<const CellDigest> digests, bool r1c1,
                                                 const VisitPlace& visit,
                                                 const std::map<SheetId, UsedRangeTexts>& used) {
    for (auto first = digests.begin(); first != digests.end();) {
        const auto end = std::find_if(first, digests.end(),
                                      [&](const CellDigest& digest) { return digest.cell.sheet != first->cell.sheet; });
        const auto worksheet = worksheets.find(first->cell.sheet);
        const auto whole = used.find(first->cell.sheet);
        const UsedRangeTexts* used_range = whole == used.end() ? nullptr : &whole->second;
        const std::span<const CellDigest> sheet_cells(first, end);
        first = end;
        // A sheet that is gone is the reconciliation's to follow.
        if (worksheet == worksheets.end()) continue;
        for (const Block& block : blocks_of(sheet_cells)) {
            DRAVIK_TRY(const bool went_on, read_block(worksheet->second, block, used_range, r1c1, visit));
            if (!went_on) return false;
        }
    }
    return true;
}

PlatformResult<bool> UnheardChanges::read_block(const AutomationObject& worksheet, const Block& block,
                                                const UsedRangeTexts* used_range, bool r1c1, const VisitPlace& visit) {
    // What a place beyond a used range shows.
    static const std::string no_formula;
    const bool reads_values = std::ranges::any_of(block.cells, reads_what_it_shows);
    std::optional<AutomationObject> range;
    std::optional<BlockTexts> texts;
    std::vector<BlockTexts> values;
    if (!used_range) {
        DRAVIK_TRY(range, worksheet.get_object("Range", {address_of(block.area)}));
        DRAVIK_TRY(automation::Value formulas, read_formulas(*range, r1c1));
        DRAVIK_TRY(texts, BlockTexts::of(std::move(formulas), block.area));
        DRAVIK_TRY(values, read_values(worksheet, *range, block));
    }
    const auto shown_at = [&](const CellDigest& digest) {
        const CellId& cell = digest.cell;
        if (!used_range) return PlaceShows{texts->at(cell), nullptr, value_in(values, cell)};
        if (!used_range->holds(cell)) return PlaceShows{&no_formula, nullptr, nullptr};
        const bool reads_value = reads_values || reads_what_it_shows_whole(digest);
        return PlaceShows{used_range->formulas.at(cell), nullptr, reads_value ? used_range->value_at(cell) : nullptr};
    };
    // A place that shows no formula shows none in the other style either.
    const auto differs = [&](const CellDigest& digest, const PlaceShows& shows) {
        return !formula_is_as_it_was(digest, shows) && is_formula(*shows.formula);
    };
    std::vector<PlaceShows> shown;
    shown.reserve(block.cells.size());
    std::vector<CellDigest> differing;
    for (const CellDigest& digest : block.cells) {
        PlaceShows& shows = shown.emplace_back(shown_at(digest));
        if (shows.formula && digest.formula) shows.formula_digest = text_digest(*shows.formula);
        if (differs(digest, shows)) differing.push_back(digest);
    }
    // Calls that ran in the other reference style read their formulas in it: one more read of the places that differ
    // tells them as they were, rather than a look at each in every form, and the text in this style is taken for the
    // formula from then on.
    const std::vector<BlockTexts> other_style = read_in_other_style(worksheet, range, block, differing, r1c1);
    for (std::size_t index = 0; index < block.cells.size(); ++index) {
        const CellDigest& digest = block.cells[index];
        PlaceShows& shows = shown[index];
        if (differs(digest, shows)) {
            shows.other_style = value_in(other_style, digest.cell);
            if (formula_is_as_it_was(digest, shows) && digest.formula && shows.formula)
                accept_formula(digest.cell, *shows.formula);
        }
        if (!visit(digest, shows)) return false;
    }
    return true;
}

std::vector<BlockTexts> UnheardChanges::read_in_other_style(const AutomationObject& worksheet,
                                                            const std::optional<AutomationObject>& block_range,
                                                            const Block& block, std::span<const CellDigest> differing,
                                                            bool r1c1) {
    if (differing.empty()) return {};
    // The few blocks that the places make, as a sort's moved lines do, rather than the whole block of the slice or
    // of the sheet; where they make many, the whole block in one read.
    std::vector<CellArea> areas;
    if (const std::vector<Block> parts = blocks_of(differing); parts.size() <= most_blocks_read_in_other_style) {
        for (const Block& part : parts)
            areas.push_back(part.area);
    } else {
        areas.push_back(block.area);
    }
    std::vector<BlockTexts> read;
    for (const CellArea& area : areas) {
        const PlatformResult<AutomationObject> range = area == block.area && block_range
                                                           ? PlatformResult<AutomationObject>(*block_range)
                                                           : worksheet.get_object("Range", {address_of(area)});
        // What cannot be read is taken as it shows in this style.
        auto texts = range.and_then([&](const AutomationObject& of_area) {
            return read_formulas(of_area, !r1c1).and_then([&](automation::Value other) {
                return BlockTexts::of(std::move(other), area);
            });
        });
        if (texts) read.push_back(*std::move(texts));
    }
    return read;
}

bool UnheardChanges::formula_is_as_it_was(const CellDigest& digest, const PlaceShows& shows) const {
    if (!shows.formula) return true;
    if (!digest.formula) return is_formula(*shows.formula);
    return shows.formula_digest == *digest.formula ||
           (shows.other_style && text_digest(*shows.other_style) == *digest.formula);
}

bool UnheardChanges::handle_is_as_it_was(const CellDigest& digest, const PlaceShows& shows) const {
    if (!digest.checks_handle) return true;
    const std::size_t shown = shows.value ? text_digest(*shows.value) : 0;
    if (digest.shown_until_called == shown) return true;
    // A cell that failed shows an error, and a handle at its place is another cell's, as where a macro moved a
    // definition there and then wrote its formula again where it stood: the call made there was taken for the
    // definition's own, which gave up its object, and the handle names none now.
    if (!digest.handle)
        return !digest.shows_an_error || !shows.value || !shows.value->starts_with(object_handle_prefix);
    return shows.value && shown == *digest.handle;
}

bool UnheardChanges::is_rewritten_in_place(WorkbookId workbook, const CellDigest& digest, const PlaceShows& shows) {
    // Its own handle, shown where no other cell shows it, tells the cell, and a formula of the same shape there is its
    // own as Excel rewrote its references, for rows that came and went or a sheet renamed.
    const bool shows_own_handle =
        digest.handle && !digest.shown_until_called && shows.value && text_digest(*shows.value) == *digest.handle;
    if (!shows_own_handle || !shows.formula || !is_formula(*shows.formula)) return false;
    const WorkbookRegistry* registry = registry_tracking(workbook, digest.cell);
    if (!registry) return false;
    const std::optional<std::string> formula = registry->cells().last_read_formula(digest.cell);
    if (!formula || formula_shape(*formula) != formula_shape(*shows.formula)) return false;
    accept_formula(digest.cell, *shows.formula);
    return true;
}

void UnheardChanges::accept_formula(const CellId& cell, std::string_view shown) {
    // The registry compares the place with it from then on, and the browser shows it.
    workbooks_.registries().note_formula_shown(cell, shown);
}

PlatformResult<automation::Value> UnheardChanges::read_formulas(const AutomationObject& range, bool r1c1) {
    return addin::read_formulas(range, r1c1, formula_properties_);
}

const WorkbookRegistry* UnheardChanges::registry_tracking(WorkbookId workbook, const CellId& cell) const {
    const WorkbookRegistry* registry = workbooks_.registries().find(workbook);
    return registry && registry->cells().tracks(cell) ? registry : nullptr;
}

PlatformResult<UnheardChanges::PlacesRead> UnheardChanges::read_unsettled_places(
    WorkbookId workbook, const std::map<SheetId, AutomationObject>& worksheets, std::span<const CellDigest> digests,
    bool r1c1, const std::map<SheetId, UsedRangeTexts>& used) {
    // What a used range read whole shows is counted where it was read.
    PlacesRead read{.cells_read = static_cast<std::size_t>(std::ranges::count_if(
                        digests, [&](const CellDigest& digest) { return !used.contains(digest.cell.sheet); }))};
    const auto displace = [&](const CellId& cell, std::optional<std::string> formula, const std::string* value) {
        unsettle(read, workbook, cell, std::move(formula), Unsettled::Displaced, value);
    };
    std::map<SheetId, std::vector<DifferingPlace>> differing;
    DRAVIK_CHECK(read_places(
        worksheets, digests, r1c1,
        [&](const CellDigest& digest, const PlaceShows& shows) {
            read.cells_read += shows.value && !used.contains(digest.cell.sheet) ? 1 : 0;
            const bool formula_as_it_was = formula_is_as_it_was(digest, shows);
            const bool handle_as_it_was = handle_is_as_it_was(digest, shows);
            if (formula_as_it_was && handle_as_it_was) return true;
            const WorkbookRegistry* registry = registry_tracking(workbook, digest.cell);
            if (!registry) return true;
            std::optional<std::string> formula = registry->cells().last_read_formula(digest.cell);
            if (formula_as_it_was) {
                displace(digest.cell, std::move(formula), shows.value);
                return true;
            }
            const Standing standing = standing_of(formula, *shows.formula);
            // A cell that shows no formula in one form shows none in any.
            if (standing == Standing::Gone && !is_formula(*shows.formula)) {
                unsettle(read, workbook, digest.cell, std::move(formula), Unsettled::Gone);
            } else if (standing == Standing::Same) {
                accept_formula(digest.cell, *shows.formula);
                if (!handle_as_it_was) displace(digest.cell, std::move(formula), shows.value);
            } else {
                differing[digest.cell.sheet].push_back({digest.cell, std::move(formula), *shows.formula,
                                                        handle_as_it_was,
                                                        shows.value ? std::optional(*shows.value) : std::nullopt});
            }
            return true;
        },
        used));
    read.first_read_in_every_form = read.moving.size();
    for (auto& [sheet, places] : differing)
        DRAVIK_CHECK(read_differing_places(workbook, worksheets.at(sheet), std::move(places), read));
    return read;
}

void UnheardChanges::unsettle(PlacesRead& read, WorkbookId workbook, const CellId& cell,
                              std::optional<std::string> formula, Unsettled how, const std::string* value) const {
    // What the registry holds of each cell is looked up anew after the automation calls, since an event that arrives
    // inside one may release the registry.
    const WorkbookRegistry* registry = registry_tracking(workbook, cell);
    if (!registry) return;
    read.unsettled.insert(cell);
    std::string shape = formula ? formula_shape(*formula) : std::string();
    read.moving.push_back({cell, std::move(formula), std::move(shape), registry->cells().shown_handle(cell), how,
                           value ? std::optional(*value) : std::nullopt});
}

PlatformResult<> UnheardChanges::read_differing_places(WorkbookId workbook, const AutomationObject& worksheet,
                                                       std::vector<DifferingPlace> places, PlacesRead& read) {
    std::vector<CellDigest> cells;
    for (const DifferingPlace& place : places)
        cells.push_back({place.cell, std::nullopt, std::nullopt});
    // They came in the order of the blocks read, which go a column at a time through a sparse run of rows, and
    // blocks are made of cells in order.
    std::ranges::sort(cells, {}, &CellDigest::cell);
    DRAVIK_TRY(const auto forms, forms_of(worksheet, cells, formula_properties_));
    for (DifferingPlace& place : places) {
        const Standing standing = standing_of(place.formula, forms.at(place.cell));
        if (standing == Standing::Same) {
            accept_formula(place.cell, place.shown);
            if (!place.handle_as_it_was)
                unsettle(read, workbook, place.cell, std::move(place.formula), Unsettled::Displaced,
                         place.value ? &*place.value : nullptr);
            continue;
        }
        if (standing == Standing::Rewritten) read.rewritten.emplace_back(place.cell, place.shown);
        unsettle(read, workbook, place.cell, std::move(place.formula),
                 standing == Standing::Rewritten ? Unsettled::Rewritten : Unsettled::Gone);
    }
    return {};
}

PlatformResult<std::map<SheetId, UsedRangeTexts>> UnheardChanges::read_used_ranges(
    const std::map<SheetId, AutomationObject>& worksheets, std::span<const CellDigest> digests, bool r1c1,
    std::optional<RowSpan> rows) {
    std::map<SheetId, UsedRangeTexts> used;
    for (const auto& [sheet, worksheet] : worksheets) {
        // The places come in order, as the sheet's digests do.
        auto next = std::ranges::lower_bound(digests, CellId{.sheet = sheet}, {}, &CellDigest::cell);
        const auto needs_value = [&](const CellId& place, const std::string* text) {
            while (next != digests.end() && next->cell < place)
                ++next;
            const CellDigest* digest = next != digests.end() && next->cell == place ? &*next : nullptr;
            if (digest && reads_what_it_shows_whole(*digest)) return true;
            // A place of ours that does not show its own cell's formula may be where another cell went, which a
            // handle shown there tells: every place where a cell may have gone is among these.
            if (!text || !is_formula(*text) || !may_call_ours(*text)) return false;
            return !digest || !digest->formula || text_digest(*text) != *digest->formula;
        };
        DRAVIK_TRY(std::optional<UsedRangeTexts> texts,
                   read_used_range(
                       worksheet, sheet, [&](const AutomationObject& range) { return read_formulas(range, r1c1); },
                       needs_value, rows));
        if (texts) used.emplace(sheet, *std::move(texts));
    }
    return used;
}

}  // namespace dravik::addin
