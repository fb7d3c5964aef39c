#include "addin/lifecycle/unheard_changes.hpp"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "addin/lifecycle/cell_moves.hpp"
#include "addin/lifecycle/excel_objects.hpp"
#include "addin/lifecycle/formula_reader.hpp"
#include "addin/lifecycle/recalculation.hpp"
#include "addin/registry/formula_text.hpp"
#include "addin/registry/object_handle.hpp"
#include "dravik/core/text.hpp"

namespace dravik::addin {
namespace {

constexpr std::int32_t xl_r1c1 = -4150;
/// A block is read whole while it holds at most this many cells more than four for each tracked one.
constexpr std::int64_t spare_cells_of_a_block = 64;
/// A used range larger than this is not searched for where cells went: they are forgotten instead.
constexpr std::int64_t most_cells_searched = std::int64_t{1} << 22;

/// What a tracked cell's place shows against the formula of its last call.
enum class Standing : std::uint8_t {
    /// Its formula, or one that it may hold: an unreadable formula, or one of a cell whose formula is not known.
    Same,
    /// Its formula as Excel rewrites references, which may also be another cell's of the same shape moved there.
    Rewritten,
    /// No formula, or one of another shape: the cell was emptied, edited or moved away.
    Gone,
};

bool is_formula(std::string_view text) {
    return text.starts_with('=');
}

/// Whether it calls one of ours, as a tracked cell's formula does.
bool may_call_ours(std::string_view formula) {
    return to_lower(formula).find("vj.") != std::string::npos;
}

Standing standing_of(const std::optional<std::string>& tracked, const FormulaForms& forms) {
    if (!may_hold(tracked, forms)) return Standing::Gone;
    return has_another_formula(tracked, forms) ? Standing::Rewritten : Standing::Same;
}

/// As one text of a block tells it.
Standing standing_of(const std::optional<std::string>& tracked, std::string_view shown) {
    if (!is_formula(shown)) return Standing::Gone;
    return standing_of(tracked, FormulaForms(std::vector<std::string>{std::string(shown)}));
}

std::size_t digest_of(std::string_view text) {
    return std::hash<std::string_view>()(text);
}

bool is_handle(std::string_view text) {
    return text.starts_with(object_handle_prefix);
}

/// A block of a sheet and the tracked cells in it.
struct Block {
    CellArea area;
    std::vector<CellDigest> cells;
};

std::int64_t size_of(const CellArea& area) {
    return std::int64_t{area.end_row - area.first_row} * (area.end_column - area.first_column);
}

CellArea bounds_of(std::span<const CellDigest> cells) {
    CellArea bounds{cells.front().cell.row, cells.front().cell.column, cells.front().cell.row + 1,
                    cells.front().cell.column + 1};
    for (const CellDigest& tracked : cells) {
        bounds.first_column = std::min(bounds.first_column, tracked.cell.column);
        bounds.end_column = std::max(bounds.end_column, tracked.cell.column + 1);
        bounds.end_row = std::max(bounds.end_row, tracked.cell.row + 1);
    }
    return bounds;
}

bool is_compact(const CellArea& area, std::size_t cells) {
    return size_of(area) <= 4 * static_cast<std::int64_t>(cells) + spare_cells_of_a_block;
}

/// Few blocks, none of them much larger than the cells that it holds: runs of rows close together, and where such a run
/// is sparse, the runs down each of its columns. The cells are of one sheet, in order.
std::vector<Block> blocks_of(std::span<const CellDigest> cells) {
    std::vector<Block> blocks;
    const auto add_runs = [&](std::span<const CellDigest> run, auto&& split) {
        const CellArea bounds = bounds_of(run);
        if (is_compact(bounds, run.size())) {
            blocks.push_back({bounds, {run.begin(), run.end()}});
            return;
        }
        split(run);
    };
    const auto by_columns = [&](std::span<const CellDigest> run) {
        std::vector<CellDigest> sorted(run.begin(), run.end());
        std::ranges::sort(sorted, {},
                          [](const CellDigest& digest) { return std::pair(digest.cell.column, digest.cell.row); });
        for (auto first = sorted.begin(); first != sorted.end();) {
            auto last = first;
            while (std::next(last) != sorted.end() && std::next(last)->cell.column == first->cell.column &&
                   std::next(last)->cell.row <= last->cell.row + 2)
                ++last;
            const std::span<const CellDigest> column(first, std::next(last));
            blocks.push_back({bounds_of(column), {column.begin(), column.end()}});
            first = std::next(last);
        }
    };
    for (std::size_t first = 0; first < cells.size();) {
        std::size_t end = first + 1;
        while (end < cells.size() && cells[end].cell.row <= cells[end - 1].cell.row + 2)
            ++end;
        add_runs(cells.subspan(first, end - first), by_columns);
        first = end;
    }
    return blocks;
}

/// The texts that a range's property gives for a block, row by row, kept in the answer itself: null for a value that is
/// no text.
class BlockTexts {
public:
    static PlatformResult<BlockTexts> of(automation::Value value, const CellArea& area) {
        BlockTexts texts(std::move(value), area);
        if (const auto* grid = std::get_if<std::shared_ptr<const automation::Grid>>(&texts.value_); grid && *grid) {
            if ((*grid)->rows == area.end_row - area.first_row &&
                (*grid)->columns == area.end_column - area.first_column) {
                texts.grid_ = grid->get();
                return texts;
            }
        } else if (size_of(area) == 1) {
            return texts;
        }
        return Failure<PlatformError>(PlatformError::of(automation::Status::TypeMismatch));
    }

    /// The cell lies in the block.
    const std::string* at(const CellId& cell) const {
        const automation::Value& element =
            grid_ ? grid_->at(cell.row - area_.first_row, cell.column - area_.first_column) : value_;
        return std::get_if<std::string>(&element);
    }

private:
    BlockTexts(automation::Value value, const CellArea& area) : value_(std::move(value)), area_(area) {}

    automation::Value value_;
    CellArea area_;
    const automation::Grid* grid_ = nullptr;
};

/// The places of the workbook's called sheets that show a formula of ours with no tracked cell of its own there, with
/// what they show, read a used range at a time with `read_formulas` (range -> its formulas).
template <class ReadFormulas>
PlatformResult<std::vector<Candidate>> places_to_go(const std::map<SheetId, AutomationObject>& worksheets,
                                                    std::span<const CellDigest> digests,
                                                    const std::set<CellId>& unsettled,
                                                    const ReadFormulas& read_formulas) {
    std::vector<Candidate> candidates;
    for (const auto& [sheet, worksheet] : worksheets) {
        DRAVIK_TRY(const AutomationObject used, worksheet.get_object("UsedRange"));
        DRAVIK_TRY(const std::vector<CellArea> areas, areas_of(used));
        if (areas.empty() || size_of(areas.front()) > most_cells_searched) continue;
        const CellArea& area = areas.front();
        DRAVIK_TRY(automation::Value formulas, read_formulas(used));
        DRAVIK_TRY(const BlockTexts texts, BlockTexts::of(std::move(formulas), area));
        DRAVIK_TRY(automation::Value shown, used.get("Value2"));
        DRAVIK_TRY(const BlockTexts values, BlockTexts::of(std::move(shown), area));
        for (std::int32_t row = area.first_row; row < area.end_row; ++row) {
            for (std::int32_t column = area.first_column; column < area.end_column; ++column) {
                const CellId place{sheet, row, column};
                const std::string* text = texts.at(place);
                if (!text || !is_formula(*text) || !may_call_ours(*text)) continue;
                // Excel may have calculated a pasted cell before this pass, and then it is tracked there with its
                // own formula: it is taken as a new one, whose names are free once the cell that it came from is
                // forgotten, for a copy of the sheet, or a rival, holds the same text.
                if (std::ranges::binary_search(digests, place, {}, &CellDigest::cell) && !unsettled.contains(place))
                    continue;
                const std::string* value = values.at(place);
                candidates.push_back({place, *text, formula_shape(*text),
                                      value && is_handle(*value) ? std::optional(*value) : std::nullopt});
            }
        }
    }
    return candidates;
}

/// The property that gives a block's formulas as the formula bar shows them.
std::string_view formula_bar_property(bool r1c1, bool dynamic_arrays) {
    if (r1c1) return dynamic_arrays ? "Formula2R1C1Local" : "FormulaR1C1Local";
    return dynamic_arrays ? "Formula2Local" : "FormulaLocal";
}

/// The cells, a sheet at a time.
std::map<SheetId, std::vector<CellId>> by_sheet(std::span<const CellId> cells) {
    std::map<SheetId, std::vector<CellId>> sheets;
    for (const CellId& cell : cells)
        sheets[cell.sheet].push_back(cell);
    return sheets;
}

}  // namespace

void UnheardChanges::follow(const AutomationObject& application) {
    std::optional<bool> r1c1_style;
    const auto r1c1 = [&] {
        if (!r1c1_style) r1c1_style = application.get_int("ReferenceStyle").value_or(0) == xl_r1c1;
        return *r1c1_style;
    };
    // A copy, since Excel may change the table inside any automation call.
    const std::vector<WorkbookEntry> entries(workbooks_.table().entries().begin(), workbooks_.table().entries().end());
    std::map<WorkbookId, CellId> resume_at;
    for (const WorkbookEntry& entry : entries) {
        const auto resumed = resume_at_.find(entry.id);
        auto checked = digests_to_check(entry, resumed == resume_at_.end() ? CellId() : resumed->second);
        if (!checked) continue;
        auto& [digests, next] = *checked;
        if (digests.empty()) continue;
        if (const WorkbookRegistry* registry = workbooks_.registries().find(entry.id))
            tracked_cells_ = std::max(tracked_cells_, registry->tracked_cell_count());
        const auto worksheets = recorded_worksheets(application, entry);
        if (!worksheets) continue;
        const bool lines_changed = lines_changed_unheard(entry.id, *worksheets);
        // Only what a change has unsettled calls for a look at every cell.
        const auto settled =
            lines_changed ? PlatformResult<bool>(false)
                          : read_places(*worksheets, digests, r1c1(), [&](const CellDigest& digest, PlaceShows shows) {
                                return formula_is_as_it_was(digest, shows) && handle_is_as_it_was(digest, shows);
                            });
        if (settled && !*settled) {
            if (auto whole = digests_to_check(entry, CellId(), false)) {
                std::ignore = follow_workbook(application, entry, whole->first, r1c1(), lines_changed);
                next = CellId();
            }
        }
        if (next != CellId()) resume_at.emplace(entry.id, next);
    }
    resume_at_ = std::move(resume_at);
}

void UnheardChanges::note_heard(const SheetKey& sheet, const AutomationObject& worksheet) {
    if (const auto used = used_area_of(worksheet)) used_ranges_[{sheet.workbook, sheet.sheet}] = *used;
}

std::optional<std::pair<std::vector<CellDigest>, CellId>> UnheardChanges::digests_to_check(const WorkbookEntry& entry,
                                                                                           const CellId& from,
                                                                                           bool bounded) const {
    const WorkbookRegistry* registry = workbooks_.registries().find(entry.id);
    if (!registry) return std::nullopt;
    // A workbook that has shrunk since the last pass is checked whole again.
    const bool sliced = bounded && registry->tracked_cell_count() > most_cells_checked_at_rest;
    const CellId first = sliced ? from : CellId();
    std::vector<CellDigest> digests;
    std::size_t cells = 0;
    std::size_t characters = 0;
    const auto is_full = [&] {
        return cells >= most_cells_checked_at_rest || characters >= most_characters_checked_at_rest;
    };
    CellId next;
    const auto visit = [&](const CellId& cell, const std::optional<std::string>& formula,
                           const std::optional<std::string>& handle) {
        if (sliced && is_full()) {
            next = cell;
            return false;
        }
        if (!entry.sheets.contains(cell.sheet)) return true;
        digests.push_back({cell, formula ? std::optional(digest_of(*formula)) : std::nullopt,
                           handle ? std::optional(digest_of(*handle)) : std::nullopt});
        cells += handle ? 2 : 1;
        characters += formula ? formula->size() : 0;
        return true;
    };
    registry->visit_formulas_from(first, visit);
    // The rest of a slice from the start, so that each pass checks as many. The registry visits in order, so the cells
    // before `first`, put first, leave the whole in order.
    if (sliced && first != CellId() && next == CellId() && !is_full()) {
        const std::size_t from_on = digests.size();
        registry->visit_formulas_from(CellId(), [&](const CellId& cell, const std::optional<std::string>& formula,
                                                    const std::optional<std::string>& handle) {
            return cell < first && visit(cell, formula, handle);
        });
        std::ranges::rotate(digests, digests.begin() + static_cast<std::ptrdiff_t>(from_on));
    }
    return std::pair(std::move(digests), next);
}

bool UnheardChanges::lines_changed_unheard(WorkbookId workbook,
                                           const std::map<SheetId, AutomationObject>& worksheets) {
    bool changed = false;
    for (const auto& [sheet, worksheet] : worksheets) {
        const auto used = used_area_of(worksheet);
        if (!used) continue;
        const std::pair key(workbook, sheet);
        const auto [remembered, is_new] = used_ranges_.try_emplace(key, *used);
        if (is_new || remembered->second == *used) continue;
        remembered->second = *used;
        changed = true;
    }
    return changed;
}

template <class Visit>
PlatformResult<bool> UnheardChanges::read_places(const std::map<SheetId, AutomationObject>& worksheets,
                                                 std::span<const CellDigest> digests, bool r1c1, const Visit& visit) {
    for (auto first = digests.begin(); first != digests.end();) {
        const auto end = std::find_if(first, digests.end(),
                                      [&](const CellDigest& digest) { return digest.cell.sheet != first->cell.sheet; });
        const auto worksheet = worksheets.find(first->cell.sheet);
        const std::span<const CellDigest> sheet_cells(first, end);
        first = end;
        // A sheet that is gone is the reconciliation's to follow.
        if (worksheet == worksheets.end()) continue;
        for (const Block& block : blocks_of(sheet_cells)) {
            DRAVIK_TRY(const AutomationObject range, worksheet->second.get_object("Range", {address_of(block.area)}));
            DRAVIK_TRY(automation::Value formulas, read_formulas(range, r1c1));
            DRAVIK_TRY(const BlockTexts texts, BlockTexts::of(std::move(formulas), block.area));
            std::optional<BlockTexts> values;
            if (std::ranges::any_of(block.cells, [](const CellDigest& digest) { return digest.handle.has_value(); })) {
                DRAVIK_TRY(automation::Value shown, range.get("Value2"));
                DRAVIK_TRY(values, BlockTexts::of(std::move(shown), block.area));
            }
            // Calls that ran in the other reference style read their formulas in it: one more read of the block
            // tells them as they were, rather than a look at each in every form, and the text in this style is
            // taken for the formula from then on.
            std::optional<PlatformResult<BlockTexts>> other_style;
            for (const CellDigest& digest : block.cells) {
                PlaceShows shows{texts.at(digest.cell), nullptr, values ? values->at(digest.cell) : nullptr};
                if (!formula_is_as_it_was(digest, shows)) {
                    if (!other_style)
                        other_style = read_formulas(range, !r1c1).and_then([&](automation::Value other) {
                            return BlockTexts::of(std::move(other), block.area);
                        });
                    if (*other_style) shows.other_style = (*other_style)->at(digest.cell);
                    if (formula_is_as_it_was(digest, shows) && digest.formula && shows.formula)
                        accept_formula(digest.cell, *shows.formula);
                }
                if (!visit(digest, shows)) return false;
            }
        }
    }
    return true;
}

bool UnheardChanges::formula_is_as_it_was(const CellDigest& digest, const PlaceShows& shows) const {
    if (!shows.formula) return true;
    if (!digest.formula) return is_formula(*shows.formula);
    const auto is_the_formula = [&](const std::string* shown) { return shown && digest_of(*shown) == *digest.formula; };
    return is_the_formula(shows.formula) || is_the_formula(shows.other_style);
}

bool UnheardChanges::handle_is_as_it_was(const CellDigest& digest, const PlaceShows& shows) const {
    if (!digest.handle) return true;
    const std::size_t shown = shows.value ? digest_of(*shows.value) : 0;
    if (shows.value && shown == *digest.handle) return true;
    const auto accepted = accepted_handles_.find(digest.cell);
    return accepted != accepted_handles_.end() && accepted->second == std::pair(*digest.handle, shown);
}

void UnheardChanges::accept_formula(const CellId& cell, std::string_view shown) {
    // The registry compares the place with it from then on, and the browser shows it.
    workbooks_.registries().note_formula_shown(cell, std::string(shown));
}

void UnheardChanges::accept_handle(const CellId& cell, std::string_view handle, const std::string* shown) {
    // Those of cells that have gone since go now and then.
    if (accepted_handles_.size() >= 2 * tracked_cells_ + 64) accepted_handles_.clear();
    accepted_handles_[cell] = {digest_of(handle), shown ? digest_of(*shown) : 0};
}

PlatformResult<automation::Value> UnheardChanges::read_formulas(const AutomationObject& range, bool r1c1) {
    for (const bool dynamic_arrays : {true, false}) {
        auto value = formula_properties_.ask(formula_bar_property(r1c1, dynamic_arrays),
                                             [&](std::string_view property) { return range.get(property); });
        if (value || value.error().status != automation::Status::UnknownName) return value;
    }
    return Failure<PlatformError>(PlatformError::of(automation::Status::UnknownName));
}

PlatformResult<> UnheardChanges::follow_workbook(const AutomationObject& application, const WorkbookEntry& entry,
                                                 std::span<const CellDigest> digests, bool r1c1, bool lines_changed) {
    DRAVIK_TRY(const auto worksheets, recorded_worksheets(application, entry));
    // What the registry holds of each cell is looked up anew after the automation calls, since an event that arrives
    // inside one may release the registry.
    const WorkbookId workbook = entry.id;
    const auto tracked = [&](const CellId& cell) -> const WorkbookRegistry* {
        const WorkbookRegistry* registry = workbooks_.registries().find(workbook);
        return registry && registry->tracks(cell) ? registry : nullptr;
    };

    std::vector<MovingCell> moving;
    std::set<CellId> unsettled;
    const auto unsettle = [&](const CellId& cell, std::optional<std::string> formula, Unsettled how) {
        const WorkbookRegistry* registry = tracked(cell);
        if (!registry) return;
        unsettled.insert(cell);
        std::string shape = formula ? formula_shape(*formula) : std::string();
        moving.push_back({cell, std::move(formula), std::move(shape), registry->shown_handle(cell), how});
    };
    // What the places of displaced cells show, for those that stay.
    std::vector<std::pair<CellId, std::optional<std::string>>> displaced_shows;
    const auto displace = [&](const CellId& cell, std::optional<std::string> formula, const std::string* value) {
        displaced_shows.emplace_back(cell, value ? std::optional(*value) : std::nullopt);
        unsettle(cell, std::move(formula), Unsettled::Displaced);
    };
    /// A place whose text is not the cell's formula as it was, to be looked at in every form.
    struct Doubt {
        CellId cell;
        std::optional<std::string> formula;
        std::string shown;
        bool handle_as_it_was;
        std::optional<std::string> value;
    };
    std::map<SheetId, std::vector<Doubt>> doubtful;
    DRAVIK_CHECK(read_places(worksheets, digests, r1c1, [&](const CellDigest& digest, const PlaceShows& shows) {
        const bool formula_as_it_was = formula_is_as_it_was(digest, shows);
        const bool handle_as_it_was = handle_is_as_it_was(digest, shows);
        if (formula_as_it_was && handle_as_it_was) return true;
        const WorkbookRegistry* registry = tracked(digest.cell);
        if (!registry) return true;
        std::optional<std::string> formula = registry->last_read_formula(digest.cell);
        if (formula_as_it_was) {
            displace(digest.cell, std::move(formula), shows.value);
            return true;
        }
        const Standing standing = standing_of(formula, *shows.formula);
        // A cell that shows no formula in one form shows none in any.
        if (standing == Standing::Gone && !is_formula(*shows.formula)) {
            unsettle(digest.cell, std::move(formula), Unsettled::Gone);
        } else if (standing == Standing::Same) {
            accept_formula(digest.cell, *shows.formula);
            if (!handle_as_it_was) displace(digest.cell, std::move(formula), shows.value);
        } else {
            doubtful[digest.cell.sheet].push_back(
                {digest.cell, std::move(formula), *shows.formula, handle_as_it_was,
                 shows.value ? std::optional(*shows.value) : std::nullopt});
        }
        return true;
    }));
    std::vector<Doubt> rewritten;
    for (auto& [sheet, cells] : doubtful) {
        // A second look in every form in which Excel reports a formula, since a call may read its own in another
        // language.
        DRAVIK_TRY(FormulaReader reader, FormulaReader::of(worksheets.at(sheet), formula_properties_));
        for (Doubt& doubt : cells) {
            DRAVIK_TRY(const FormulaForms* forms, reader.at(doubt.cell));
            const Standing standing = standing_of(doubt.formula, *forms);
            if (standing == Standing::Same) {
                accept_formula(doubt.cell, doubt.shown);
                if (!doubt.handle_as_it_was)
                    displace(doubt.cell, std::move(doubt.formula), doubt.value ? &*doubt.value : nullptr);
                continue;
            }
            if (standing == Standing::Rewritten) rewritten.push_back(doubt);
            unsettle(doubt.cell, std::move(doubt.formula),
                     standing == Standing::Rewritten ? Unsettled::Rewritten : Unsettled::Gone);
        }
    }
    // What Excel rewrote alone is as it was.
    const bool any_left = std::ranges::any_of(moving, [](const MovingCell& cell) { return has_left(cell); });
    if (!any_left) {
        for (const Doubt& doubt : rewritten)
            accept_formula(doubt.cell, doubt.shown);
        if (!lines_changed) return {};
    }

    DRAVIK_TRY(const std::vector<Candidate> candidates,
               places_to_go(worksheets, digests, unsettled,
                            [&](const AutomationObject& range) { return read_formulas(range, r1c1); }));
    auto followed = follow_moves(workbook, worksheets, moving, candidates, lines_changed);
    // What a cell that stays at its place shows there is taken as it is: a text rewritten alone, and another cell's
    // handle, which its call, asked for again, replaces.
    for (const Doubt& doubt : rewritten)
        if (tracked(doubt.cell)) accept_formula(doubt.cell, doubt.shown);
    for (const auto& [cell, value] : displaced_shows) {
        const WorkbookRegistry* registry = tracked(cell);
        const auto handle = registry ? registry->shown_handle(cell) : std::nullopt;
        const auto was = std::ranges::find(moving, cell, &MovingCell::cell);
        if (handle && was != moving.end() && was->handle == handle)
            accept_handle(cell, *handle, value ? &*value : nullptr);
    }
    return followed;
}

PlatformResult<> UnheardChanges::follow_moves(WorkbookId workbook,
                                              const std::map<SheetId, AutomationObject>& worksheets,
                                              std::span<const MovingCell> cells, std::span<const Candidate> candidates,
                                              bool lines_changed) {
    const std::vector<CellMove> moves = find_moves(cells, candidates);
    const auto has_moved = [&](const CellId& cell) {
        return std::ranges::any_of(moves, [&](const CellMove& move) { return move.from == cell; });
    };
    const auto is_destination = [&](const CellId& cell) {
        return std::ranges::any_of(moves, [&](const CellMove& move) { return move.to == cell; });
    };
    WorkbookRegistry* registry = workbooks_.registries().find(workbook);
    if (!registry) return {};

    // Only a call made afresh tells what a cell holds where another has come to its place, or where lines came and
    // went beside it: a cell that others' moving brought to where another cell was calculated with the same formula,
    // and the cells of ours that no tracked cell holds, since they show what they were calculated with elsewhere.
    std::set<SheetId> sheets;
    for (const CellMove& move : moves)
        sheets.insert({move.from.sheet, move.to.sheet});
    std::vector<CellId> forgotten;
    for (const MovingCell& cell : cells) {
        if (has_moved(cell.cell)) continue;
        if (cell.how == Unsettled::Gone) {
            forgotten.push_back(cell.cell);
            if (lines_changed) sheets.insert(cell.cell.sheet);
        } else if (cell.how == Unsettled::Displaced && !is_destination(cell.cell)) {
            sheets.insert(cell.cell.sheet);
        }
    }
    for (const CellId& cell : forgotten)
        registry->forget_cell(cell);
    registry->move_cells(moves);

    std::vector<CellId> strangers;
    for (const Candidate& candidate : candidates)
        if (!registry->tracks(candidate.place) && !sheets.contains(candidate.place.sheet))
            strangers.push_back(candidate.place);
    PlatformResult<> first_failure;
    const auto note = [&](PlatformResult<> marked) {
        if (first_failure) first_failure = std::move(marked);
    };
    for (const SheetId sheet : sheets)
        if (const auto worksheet = worksheets.find(sheet); worksheet != worksheets.end())
            note(mark_sheet_dirty(worksheet->second));
    for (const auto& [sheet, places] : by_sheet(strangers))
        if (const auto worksheet = worksheets.find(sheet); worksheet != worksheets.end())
            note(mark_cells_dirty(worksheet->second, places));
    return first_failure;
}

}  // namespace dravik::addin
