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
#include "addin/lifecycle/sheet_change.hpp"
#include "addin/registry/formula_text.hpp"
#include "dravik/core/text.hpp"

namespace dravik::addin {
namespace {

constexpr std::int32_t xl_r1c1 = -4150;
/// A block is read whole while it holds at most this many cells more than four for each tracked one.
constexpr std::int64_t spare_cells_of_a_block = 64;
/// A used range larger than this is not searched for where cells went: they are forgotten instead.
constexpr std::int64_t most_cells_searched = std::int64_t{1} << 22;

/// What a tracked cell's place holds against the formula of its last call.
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

/// From every form in which Excel reports the cell's formula.
Standing standing_of(const std::optional<std::string>& tracked, const FormulaForms& forms) {
    if (holds_no_formula(forms)) return Standing::Gone;
    const std::vector<std::string>* texts = shown_text(forms);
    if (!texts || !tracked) return Standing::Same;
    if (std::ranges::any_of(*texts, [&](const std::string& text) { return formula_texts_equal(*tracked, text); }))
        return Standing::Same;
    const std::string shape = formula_shape(*tracked);
    return std::ranges::any_of(*texts, [&](const std::string& text) { return formula_shape(text) == shape; })
               ? Standing::Rewritten
               : Standing::Gone;
}

/// From the one text that a block read gives.
Standing standing_of(const std::optional<std::string>& tracked, std::string_view shown) {
    if (!is_formula(shown)) return Standing::Gone;
    return standing_of(tracked, FormulaForms(std::vector<std::string>{std::string(shown)}));
}

std::size_t digest_of(std::string_view formula) {
    return std::hash<std::string_view>()(formula);
}

/// A block of a sheet and the tracked cells in it.
struct Block {
    CellArea area;
    std::vector<Glance> cells;
};

std::int64_t size_of(const CellArea& area) {
    return std::int64_t{area.end_row - area.first_row} * (area.end_column - area.first_column);
}

CellArea bounds_of(std::span<const Glance> cells) {
    CellArea bounds{cells.front().cell.row, cells.front().cell.column, cells.front().cell.row + 1,
                    cells.front().cell.column + 1};
    for (const Glance& tracked : cells) {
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
std::vector<Block> blocks_of(std::span<const Glance> cells) {
    std::vector<Block> blocks;
    const auto add_runs = [&](std::span<const Glance> run, auto&& split) {
        const CellArea bounds = bounds_of(run);
        if (is_compact(bounds, run.size())) {
            blocks.push_back({bounds, {run.begin(), run.end()}});
            return;
        }
        split(run);
    };
    const auto by_columns = [&](std::span<const Glance> run) {
        std::vector<Glance> sorted(run.begin(), run.end());
        std::ranges::sort(sorted, {},
                          [](const Glance& glance) { return std::pair(glance.cell.column, glance.cell.row); });
        for (auto first = sorted.begin(); first != sorted.end();) {
            auto last = first;
            while (std::next(last) != sorted.end() && std::next(last)->cell.column == first->cell.column &&
                   std::next(last)->cell.row <= last->cell.row + 2)
                ++last;
            const std::span<const Glance> column(first, std::next(last));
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

struct Mover {
    TrackedFormula tracked;
    Standing standing;
    std::string shape;
};

/// The places of the workbook's called sheets that hold a formula of ours with no tracked cell of its own there, read
/// a used range at a time with `read` (range -> its formulas).
template <class Read>
PlatformResult<std::vector<Candidate>> places_to_go(const std::map<SheetId, AutomationObject>& worksheets,
                                                    std::span<const Glance> glances, const std::set<CellId>& unsettled,
                                                    const Read& read) {
    std::vector<Candidate> candidates;
    for (const auto& [sheet, worksheet] : worksheets) {
        DRAVIK_TRY(const AutomationObject used, worksheet.get_object("UsedRange"));
        DRAVIK_TRY(const std::vector<CellArea> areas, areas_of(used));
        if (areas.empty() || size_of(areas.front()) > most_cells_searched) continue;
        const CellArea& area = areas.front();
        DRAVIK_TRY(automation::Value value, read(used));
        DRAVIK_TRY(const BlockTexts texts, BlockTexts::of(std::move(value), area));
        for (std::int32_t row = area.first_row; row < area.end_row; ++row) {
            for (std::int32_t column = area.first_column; column < area.end_column; ++column) {
                const CellId place{sheet, row, column};
                const std::string* text = texts.at(place);
                if (!text || !is_formula(*text) || !may_call_ours(*text)) continue;
                // Excel may have calculated a pasted cell before this pass, and then it is tracked there with its
                // own formula: it is taken as a new one, whose names are free once the cell that it came from is
                // forgotten, for a copy of the sheet, or a rival, holds the same text.
                if (std::ranges::binary_search(glances, place, {}, &Glance::cell) && !unsettled.contains(place))
                    continue;
                candidates.push_back({place, *text, formula_shape(*text)});
            }
        }
    }
    return candidates;
}

/// Moves the cells that went to one of the places, forgets the other gone ones, and has Excel calculate the sheets of
/// the moves again, where each call tells the registry what its cell defines now.
PlatformResult<> settle(Workbooks& workbooks, WorkbookId workbook,
                        const std::map<SheetId, AutomationObject>& worksheets, std::vector<Mover> movers,
                        std::span<const Candidate> candidates) {
    std::vector<MovingCell> known;
    std::vector<CellId> forgotten;
    for (Mover& mover : movers) {
        const bool is_gone = mover.standing == Standing::Gone;
        if (mover.tracked.formula)
            known.push_back({mover.tracked.cell, *std::move(mover.tracked.formula), std::move(mover.shape), is_gone});
        else if (is_gone)
            forgotten.push_back(mover.tracked.cell);
    }
    const std::vector<CellMove> moves = find_moves(known, candidates);
    for (const MovingCell& moving : known)
        if (moving.is_gone &&
            std::ranges::none_of(moves, [&](const CellMove& move) { return move.from == moving.cell; }))
            forgotten.push_back(moving.cell);

    WorkbookRegistry* registry = workbooks.registries().find(workbook);
    if (!registry) return {};
    for (const CellId& cell : forgotten)
        registry->forget_cell(cell);
    registry->move_cells(moves);

    // Cells that moved where no event told of it may have taken others along, whose places now hold the same formula
    // as those cells' last calls did: only calls made afresh tell them apart. So each sheet that cells left or came to
    // is calculated again, as after rows that an event tells of.
    std::set<SheetId> sheets;
    for (const CellMove& move : moves)
        sheets.insert({move.from.sheet, move.to.sheet});
    PlatformResult<> first_failure;
    for (const SheetId sheet : sheets) {
        const auto worksheet = worksheets.find(sheet);
        if (worksheet == worksheets.end()) continue;
        if (auto marked = mark_sheet_dirty(worksheet->second); first_failure) first_failure = std::move(marked);
    }
    return first_failure;
}

/// The property that gives a block's formulas as the formula bar shows them.
std::string_view formula_bar_property(bool r1c1, bool dynamic_arrays) {
    if (r1c1) return dynamic_arrays ? "Formula2R1C1Local" : "FormulaR1C1Local";
    return dynamic_arrays ? "Formula2Local" : "FormulaLocal";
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
        auto glanced = glance(entry, resumed == resume_at_.end() ? CellId() : resumed->second);
        if (!glanced) continue;
        auto& [glances, next] = *glanced;
        if (glances.empty()) continue;
        // Only what a change has unsettled calls for a look at every cell.
        const auto worksheets = recorded_worksheets(application, entry);
        if (!worksheets) continue;
        const auto settled =
            read_places(*worksheets, glances, r1c1(),
                        [&](const Glance& glance, const std::string* shown) { return is_as_it_was(glance, shown); });
        if (settled && !*settled) {
            if (auto whole = glance(entry, CellId(), false)) {
                std::ignore = follow_workbook(application, entry, whole->first, r1c1());
                next = CellId();
            }
        }
        if (next != CellId()) resume_at.emplace(entry.id, next);
    }
    resume_at_ = std::move(resume_at);
}

std::optional<std::pair<std::vector<Glance>, CellId>> UnheardChanges::glance(const WorkbookEntry& entry,
                                                                             const CellId& from, bool bounded) const {
    const WorkbookRegistry* registry = workbooks_.registries().find(entry.id);
    if (!registry) return std::nullopt;
    // A workbook that has shrunk since the last pass is checked whole again.
    const bool sliced = bounded && registry->tracked_cell_count() > most_cells_checked_at_rest;
    const CellId first = sliced ? from : CellId();
    std::vector<Glance> glances;
    std::size_t characters = 0;
    const auto is_full = [&] {
        return glances.size() == most_cells_checked_at_rest || characters >= most_characters_checked_at_rest;
    };
    CellId next;
    const auto visit = [&](const CellId& cell, const std::optional<std::string>& formula) {
        if (sliced && is_full()) {
            next = cell;
            return false;
        }
        if (!entry.sheets.contains(cell.sheet)) return true;
        glances.push_back({cell, formula ? std::optional(digest_of(*formula)) : std::nullopt});
        characters += formula ? formula->size() : 0;
        return true;
    };
    registry->visit_formulas_from(first, visit);
    // The rest of a slice from the start, so that each pass checks as many. The registry visits in order, so the cells
    // before `first`, put first, leave the whole in order.
    if (sliced && first != CellId() && next == CellId() && !is_full()) {
        const std::size_t from_on = glances.size();
        registry->visit_formulas_from(CellId(), [&](const CellId& cell, const std::optional<std::string>& formula) {
            return cell < first && visit(cell, formula);
        });
        std::ranges::rotate(glances, glances.begin() + static_cast<std::ptrdiff_t>(from_on));
    }
    return std::pair(std::move(glances), next);
}

template <class Visit>
PlatformResult<bool> UnheardChanges::read_places(const std::map<SheetId, AutomationObject>& worksheets,
                                                 std::span<const Glance> glances, bool r1c1, const Visit& visit) {
    for (auto first = glances.begin(); first != glances.end();) {
        const auto end = std::find_if(first, glances.end(),
                                      [&](const Glance& glance) { return glance.cell.sheet != first->cell.sheet; });
        const auto worksheet = worksheets.find(first->cell.sheet);
        const std::span<const Glance> sheet_cells(first, end);
        first = end;
        // A sheet that is gone is the reconciliation's to follow.
        if (worksheet == worksheets.end()) continue;
        for (const Block& block : blocks_of(sheet_cells)) {
            DRAVIK_TRY(const AutomationObject range, worksheet->second.get_object("Range", {address_of(block.area)}));
            DRAVIK_TRY(automation::Value value, read_formulas(range, r1c1));
            DRAVIK_TRY(const BlockTexts texts, BlockTexts::of(std::move(value), block.area));
            for (const Glance& glance : block.cells) {
                if (!visit(glance, texts.at(glance.cell))) return false;
            }
        }
    }
    return true;
}

bool UnheardChanges::is_as_it_was(const Glance& glance, const std::string* shown) const {
    if (!shown) return true;
    if (!glance.formula) return is_formula(*shown);
    const std::size_t digest = digest_of(*shown);
    if (digest == *glance.formula) return true;
    const auto accepted = accepted_.find(glance.cell);
    return accepted != accepted_.end() && accepted->second == std::pair(*glance.formula, digest);
}

void UnheardChanges::accept(const TrackedFormula& cell, std::string_view shown, std::size_t tracked_cells) {
    if (!cell.formula) return;
    workbooks_.registries().note_formula_shown(cell.cell, std::string(shown));
    // Those of cells that have gone since go now and then.
    if (accepted_.size() >= 2 * tracked_cells + 64) accepted_.clear();
    accepted_[cell.cell] = {digest_of(*cell.formula), digest_of(shown)};
}

PlatformResult<automation::Value> UnheardChanges::read_formulas(const AutomationObject& range, bool r1c1) {
    for (const bool dynamic_arrays : {true, false}) {
        const std::string_view property = formula_bar_property(r1c1, dynamic_arrays);
        if (!formula_properties_.may_know(property)) continue;
        auto value = range.get(property);
        if (value || value.error().status != automation::Status::UnknownName) return value;
        formula_properties_.note_unknown(property);
    }
    return Failure<PlatformError>(PlatformError::of(automation::Status::UnknownName));
}

PlatformResult<> UnheardChanges::follow_workbook(const AutomationObject& application, const WorkbookEntry& entry,
                                                 std::span<const Glance> glances, bool r1c1) {
    DRAVIK_TRY(const auto worksheets, recorded_worksheets(application, entry));
    // Each cell's formula is looked up anew after the automation calls, since an event that arrives inside one may
    // release the registry.
    const auto formula_of = [&](const CellId& cell) -> std::optional<std::optional<std::string>> {
        const WorkbookRegistry* registry = workbooks_.registries().find(entry.id);
        if (!registry || !registry->tracks(cell)) return std::nullopt;
        return registry->last_read_formula(cell);
    };

    std::vector<Mover> movers;
    std::set<CellId> unsettled;
    const auto unsettle = [&](TrackedFormula cell, Standing standing) {
        unsettled.insert(cell.cell);
        std::string shape = cell.formula ? formula_shape(*cell.formula) : std::string();
        movers.push_back({std::move(cell), standing, std::move(shape)});
    };
    struct Doubt {
        TrackedFormula cell;
        std::string shown;
    };
    std::map<SheetId, std::vector<Doubt>> doubtful;
    std::vector<Doubt> rewritten;
    const std::size_t tracked_cells = glances.size();
    DRAVIK_CHECK(read_places(worksheets, glances, r1c1, [&](const Glance& glance, const std::string* shown) {
        if (is_as_it_was(glance, shown)) return true;
        const auto formula = formula_of(glance.cell);
        if (!formula) return true;
        TrackedFormula cell{glance.cell, *formula};
        const Standing standing = standing_of(cell.formula, *shown);
        // A cell that shows no formula in one form shows none in any.
        if (standing == Standing::Gone && !is_formula(*shown))
            unsettle(std::move(cell), standing);
        else if (standing == Standing::Same)
            accept(cell, *shown, tracked_cells);
        else
            doubtful[cell.cell.sheet].push_back({std::move(cell), *shown});
        return true;
    }));
    for (auto& [sheet, cells] : doubtful) {
        // A second look in every form in which Excel reports a formula, since a call may read its own in another
        // language or reference style.
        DRAVIK_TRY(FormulaReader reader, FormulaReader::of(worksheets.at(sheet), formula_properties_));
        for (Doubt& doubt : cells) {
            DRAVIK_TRY(const FormulaForms* forms, reader.at(doubt.cell.cell));
            const Standing standing = standing_of(doubt.cell.formula, *forms);
            if (standing == Standing::Same) {
                accept(doubt.cell, doubt.shown, tracked_cells);
                continue;
            }
            if (standing == Standing::Rewritten) rewritten.push_back(doubt);
            unsettle(std::move(doubt.cell), standing);
        }
    }
    // What Excel rewrote alone is as it was.
    if (std::ranges::none_of(movers, [](const Mover& mover) { return mover.standing == Standing::Gone; })) {
        for (const Doubt& doubt : rewritten)
            accept(doubt.cell, doubt.shown, tracked_cells);
        return {};
    }

    DRAVIK_TRY(const std::vector<Candidate> candidates,
               places_to_go(worksheets, glances, unsettled,
                            [&](const AutomationObject& range) { return read_formulas(range, r1c1); }));
    return settle(workbooks_, entry.id, worksheets, std::move(movers), candidates);
}

}  // namespace dravik::addin
