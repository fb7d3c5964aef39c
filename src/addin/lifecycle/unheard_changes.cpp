#include "addin/lifecycle/unheard_changes.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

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
/// Each gone cell's formula is compared with at most this many places of the same shape when telling how the cells
/// moved, and at most this many ways of moving are tried.
constexpr std::size_t most_pairs_compared = std::size_t{1} << 16;
constexpr std::size_t most_shifts_tried = 64;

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

/// From the one text that a block read gives.
Standing standing_of(const std::optional<std::string>& tracked, const std::optional<std::string>& shown) {
    if (!shown) return Standing::Same;
    if (!is_formula(*shown)) return Standing::Gone;
    if (!tracked || formula_texts_equal(*tracked, *shown)) return Standing::Same;
    return formula_shape(*tracked) == formula_shape(*shown) ? Standing::Rewritten : Standing::Gone;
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

/// A block of a sheet and the tracked cells in it.
struct Block {
    CellArea area;
    std::vector<TrackedFormula> cells;
};

std::int64_t size_of(const CellArea& area) {
    return std::int64_t{area.end_row - area.first_row} * (area.end_column - area.first_column);
}

CellArea bounds_of(std::span<const TrackedFormula> cells) {
    CellArea bounds{cells.front().cell.row, cells.front().cell.column, cells.front().cell.row + 1,
                    cells.front().cell.column + 1};
    for (const TrackedFormula& tracked : cells) {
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
std::vector<Block> blocks_of(std::span<const TrackedFormula> cells) {
    std::vector<Block> blocks;
    const auto add_runs = [&](std::span<const TrackedFormula> run, auto&& split) {
        const CellArea bounds = bounds_of(run);
        if (is_compact(bounds, run.size())) {
            blocks.push_back({bounds, {run.begin(), run.end()}});
            return;
        }
        split(run);
    };
    const auto by_columns = [&](std::span<const TrackedFormula> run) {
        std::vector<TrackedFormula> sorted(run.begin(), run.end());
        std::ranges::sort(sorted, {}, [](const TrackedFormula& t) { return std::pair(t.cell.column, t.cell.row); });
        for (auto first = sorted.begin(); first != sorted.end();) {
            auto last = first;
            while (std::next(last) != sorted.end() && std::next(last)->cell.column == first->cell.column &&
                   std::next(last)->cell.row <= last->cell.row + 2)
                ++last;
            const std::span<const TrackedFormula> column(first, std::next(last));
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

/// The texts that a range's property gives for a block, row by row: none for a value that is no text.
PlatformResult<std::vector<std::optional<std::string>>> texts_of(const automation::Value& value, const CellArea& area) {
    std::vector<std::optional<std::string>> texts;
    const auto add = [&](const automation::Value& element) {
        const auto* text = std::get_if<std::string>(&element);
        texts.push_back(text ? std::optional(*text) : std::nullopt);
    };
    if (const auto* grid = std::get_if<std::shared_ptr<const automation::Grid>>(&value); grid && *grid) {
        if ((*grid)->rows != area.end_row - area.first_row || (*grid)->columns != area.end_column - area.first_column)
            return Failure<PlatformError>(PlatformError::of(automation::Status::TypeMismatch));
        for (const automation::Value& element : (*grid)->cells)
            add(element);
    } else if (size_of(area) == 1) {
        add(value);
    } else {
        return Failure<PlatformError>(PlatformError::of(automation::Status::TypeMismatch));
    }
    return texts;
}

std::optional<std::string>& text_at(std::vector<std::optional<std::string>>& texts, const CellArea& area,
                                    const CellId& cell) {
    const auto row = static_cast<std::size_t>(cell.row - area.first_row);
    const auto column = static_cast<std::size_t>(cell.column - area.first_column);
    return texts[row * static_cast<std::size_t>(area.end_column - area.first_column) + column];
}

/// A place where a gone cell's formula may now be.
struct Candidate {
    CellId place;
    std::string text;
    /// A tracked cell is there with its own formula, which Excel may have calculated after it pasted the cell there.
    bool is_current;
};

/// How a cell moved: from one sheet to another, by so many rows and columns.
struct Shift {
    SheetId from;
    SheetId to;
    std::int32_t rows;
    std::int32_t columns;

    friend auto operator<=>(const Shift&, const Shift&) = default;
};

struct Mover {
    TrackedFormula tracked;
    Standing standing;
    std::string shape;
};

/// The cells move together, as rows inserted or a cut and paste move them, so the way that the most gone cells'
/// formulas can have gone is tried first, and so on: a formula found as it was counts twice, one of the same shape
/// once, and a tie goes to the shorter way. Each cell moves to a place of its formula's shape where no other has gone.
std::vector<CellMove> find_moves(std::span<const Mover> movers, std::span<const Candidate> candidates) {
    std::unordered_map<std::string, std::vector<const Candidate*>> by_shape;
    std::map<CellId, const Candidate*> by_place;
    for (const Candidate& candidate : candidates) {
        by_shape[formula_shape(candidate.text)].push_back(&candidate);
        by_place.emplace(candidate.place, &candidate);
    }
    const auto may_take = [](const Mover& mover, const Candidate& candidate) {
        if (candidate.place == mover.tracked.cell) return false;
        // A current cell is taken only by a formula that Excel shows there as it was: a paste.
        return !candidate.is_current ||
               (mover.standing == Standing::Gone && formula_texts_equal(*mover.tracked.formula, candidate.text));
    };

    std::map<Shift, std::size_t> votes;
    std::unordered_map<std::string, std::size_t> pairs_of_shape;
    for (const Mover& mover : movers) {
        if (mover.standing != Standing::Gone) continue;
        const auto found = by_shape.find(mover.shape);
        if (found == by_shape.end()) continue;
        std::size_t& pairs = pairs_of_shape[mover.shape];
        if (pairs > most_pairs_compared) continue;
        pairs += found->second.size();
        for (const Candidate* candidate : found->second) {
            if (!may_take(mover, *candidate)) continue;
            const Shift shift{mover.tracked.cell.sheet, candidate->place.sheet,
                              candidate->place.row - mover.tracked.cell.row,
                              candidate->place.column - mover.tracked.cell.column};
            votes[shift] += formula_texts_equal(*mover.tracked.formula, candidate->text) ? 2 : 1;
        }
    }
    std::vector<std::pair<Shift, std::size_t>> ranked(votes.begin(), votes.end());
    const auto length = [](const Shift& shift) {
        return (shift.from != shift.to) + std::abs(std::int64_t{shift.rows}) + std::abs(std::int64_t{shift.columns});
    };
    std::ranges::sort(ranked, [&](const auto& a, const auto& b) {
        return std::tuple(b.second, length(a.first), a.first) < std::tuple(a.second, length(b.first), b.first);
    });
    if (ranked.size() > most_shifts_tried) ranked.resize(most_shifts_tried);

    std::vector<CellMove> moves;
    std::set<CellId> taken;
    std::vector<bool> moved(movers.size());
    for (const auto& [shift, count] : ranked) {
        for (std::size_t i = 0; i < movers.size(); ++i) {
            const Mover& mover = movers[i];
            if (moved[i] || mover.tracked.cell.sheet != shift.from) continue;
            const CellId place{shift.to, mover.tracked.cell.row + shift.rows,
                               mover.tracked.cell.column + shift.columns};
            const auto candidate = by_place.find(place);
            if (candidate == by_place.end() || taken.contains(place) ||
                formula_shape(candidate->second->text) != mover.shape || !may_take(mover, *candidate->second))
                continue;
            moved[i] = true;
            taken.insert(place);
            moves.push_back({mover.tracked.cell, place});
        }
    }
    return moves;
}

/// The property that gives a block's formulas as the formula bar shows them.
std::string_view formula_bar_property(bool r1c1, bool dynamic_arrays) {
    if (r1c1) return dynamic_arrays ? "Formula2R1C1Local" : "FormulaR1C1Local";
    return dynamic_arrays ? "Formula2Local" : "FormulaLocal";
}

}  // namespace

CellCheck UnheardChanges::follow(const AutomationObject& application) {
    CellCheck check;
    const bool r1c1 = application.get_int("ReferenceStyle").value_or(0) == xl_r1c1;
    // A copy, since Excel may change the table inside any automation call.
    const std::vector<WorkbookEntry> entries(workbooks_.table().entries().begin(), workbooks_.table().entries().end());
    for (const WorkbookEntry& entry : entries)
        std::ignore = follow_workbook(application, entry, r1c1, check);
    return check;
}

PlatformResult<automation::Value> UnheardChanges::read_formulas(const AutomationObject& range, bool r1c1) {
    auto value = range.get(formula_bar_property(r1c1, has_dynamic_arrays_));
    if (!value && value.error().status == automation::Status::UnknownName && has_dynamic_arrays_) {
        has_dynamic_arrays_ = false;
        value = range.get(formula_bar_property(r1c1, has_dynamic_arrays_));
    }
    return value;
}

PlatformResult<> UnheardChanges::follow_workbook(const AutomationObject& application, const WorkbookEntry& entry,
                                                 bool r1c1, CellCheck& check) {
    // Read before any automation call, since an event that arrives inside one may release the registry.
    std::map<SheetId, std::vector<TrackedFormula>> tracked;
    {
        const WorkbookRegistry* registry = workbooks_.registries().find(entry.id);
        if (!registry) return {};
        for (const auto& [sheet, recorded] : entry.sheets) {
            std::vector<TrackedFormula> cells;
            for (const CellId& cell : registry->cells_in_areas(sheet, std::array{CellArea{}}))
                cells.push_back({cell, registry->last_formula(cell)});
            if (!cells.empty()) tracked.emplace(sheet, std::move(cells));
        }
    }
    if (tracked.empty()) return {};
    DRAVIK_TRY(const auto worksheets, recorded_worksheets(application, entry));

    std::vector<Mover> movers;
    std::set<CellId> unsettled;
    for (const auto& [sheet, cells] : tracked) {
        const auto worksheet = worksheets.find(sheet);
        // A sheet that is gone is the reconciliation's to follow.
        if (worksheet == worksheets.end()) continue;
        std::vector<TrackedFormula> doubtful;
        for (const Block& block : blocks_of(cells)) {
            DRAVIK_TRY(const AutomationObject range, worksheet->second.get_object("Range", {address_of(block.area)}));
            DRAVIK_TRY(const automation::Value value, read_formulas(range, r1c1));
            DRAVIK_TRY(auto texts, texts_of(value, block.area));
            for (const TrackedFormula& cell : block.cells) {
                ++check.cells_checked;
                const std::optional<std::string>& shown = text_at(texts, block.area, cell.cell);
                const Standing standing = standing_of(cell.formula, shown);
                // A cell that shows no formula in one form shows none in any.
                if (standing == Standing::Gone && !is_formula(*shown)) {
                    unsettled.insert(cell.cell);
                    movers.push_back({cell, standing, cell.formula ? formula_shape(*cell.formula) : std::string()});
                } else if (standing != Standing::Same) {
                    doubtful.push_back(cell);
                }
            }
        }
        if (doubtful.empty()) continue;
        // A second look in every form in which Excel reports a formula, since a call may read its own in another
        // language or reference style.
        DRAVIK_TRY(FormulaReader reader, FormulaReader::of(worksheet->second));
        for (const TrackedFormula& cell : doubtful) {
            DRAVIK_TRY(const FormulaForms* forms, reader.at(cell.cell));
            const Standing standing = standing_of(cell.formula, *forms);
            if (standing == Standing::Same) continue;
            unsettled.insert(cell.cell);
            movers.push_back({cell, standing, cell.formula ? formula_shape(*cell.formula) : std::string()});
        }
    }
    // What Excel rewrote alone is as it was.
    if (std::ranges::none_of(movers, [](const Mover& mover) { return mover.standing == Standing::Gone; })) return {};

    std::vector<Candidate> candidates;
    for (const auto& [sheet, worksheet] : worksheets) {
        DRAVIK_TRY(const AutomationObject used, worksheet.get_object("UsedRange"));
        DRAVIK_TRY(const std::vector<CellArea> areas, areas_of(used));
        if (areas.empty() || size_of(areas.front()) > most_cells_searched) continue;
        const CellArea& area = areas.front();
        DRAVIK_TRY(const automation::Value value, read_formulas(used, r1c1));
        DRAVIK_TRY(auto texts, texts_of(value, area));
        const auto sheet_cells = tracked.find(sheet);
        for (std::int32_t row = area.first_row; row < area.end_row; ++row) {
            for (std::int32_t column = area.first_column; column < area.end_column; ++column) {
                const CellId place{sheet, row, column};
                std::optional<std::string>& text = text_at(texts, area, place);
                if (!text || !is_formula(*text) || !may_call_ours(*text)) continue;
                const bool is_tracked =
                    sheet_cells != tracked.end() &&
                    std::ranges::binary_search(sheet_cells->second, place, {}, &TrackedFormula::cell);
                candidates.push_back({place, *std::move(text), is_tracked && !unsettled.contains(place)});
            }
        }
    }

    std::vector<Mover> known;
    std::vector<CellId> forgotten;
    for (Mover& mover : movers) {
        if (mover.tracked.formula)
            known.push_back(std::move(mover));
        else if (mover.standing == Standing::Gone)
            forgotten.push_back(mover.tracked.cell);
    }
    const std::vector<CellMove> moves = find_moves(known, candidates);
    for (const Mover& mover : known)
        if (mover.standing == Standing::Gone &&
            std::ranges::none_of(moves, [&](const CellMove& move) { return move.from == mover.tracked.cell; }))
            forgotten.push_back(mover.tracked.cell);

    WorkbookRegistry* registry = workbooks_.registries().find(entry.id);
    if (!registry) return {};
    for (const CellId& cell : forgotten)
        registry->forget_cell(cell);
    registry->move_cells(moves);
    check.cells_forgotten += forgotten.size();
    check.cells_moved += moves.size();

    // Calculated again at their new places, each call tells the registry what its cell defines now.
    std::map<SheetId, std::vector<CellId>> moved_to;
    for (const CellMove& move : moves)
        moved_to[move.to.sheet].push_back(move.to);
    PlatformResult<> first_failure;
    for (const auto& [sheet, cells] : moved_to)
        if (auto marked = mark_cells_dirty(worksheets.at(sheet), cells); first_failure)
            first_failure = std::move(marked);
    return first_failure;
}

}  // namespace dravik::addin
