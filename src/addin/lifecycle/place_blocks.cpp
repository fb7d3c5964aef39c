/*
 * Turns tracked cells, or the columns of an area whose values are wanted, into a small number of
 * rectangles, and checks what Excel answers for a rectangle against its size. The two kinds of
 * input have a splitter each: cells are grouped by nearness of rows and then of columns, columns
 * of values by adjacency. A grid is accepted only with the exact size of its area, so that a
 * cell's offset in the area is also its index in the grid. Nothing is kept here between calls
 * except what the caller's `known` remembers of the formula properties.
 */
#include "addin/lifecycle/place_blocks.hpp"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "addin/registry/engine_handle.hpp"
#include "addin/registry/object_handle.hpp"
#include "dravik/core/text.hpp"

namespace dravik::addin {
namespace {

/// A block is read whole while it holds at most this many cells more than four for each tracked one.
constexpr std::int64_t spare_cells_of_a_block = 64;
/// The values of a used range are read in at most this many blocks.
constexpr std::size_t most_blocks_of_values = 8;

// The smallest area around the cells, ends exclusive: (row 5, column 2) and (row 7, column 1) give
// rows [5, 8) and columns [1, 3). There must be at least one cell, and the first must have the
// lowest row, since first_row is never lowered.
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

// Ten tracked cells allow an area of 4 * 10 + 64 = 104: 4 rows by 26 columns pass, 5 by 21 do not.
bool is_compact(const CellArea& area, std::size_t cells) {
    return size_of(area) <= 4 * static_cast<std::int64_t>(cells) + spare_cells_of_a_block;
}

/// The property that gives a block's formulas as the formula bar shows them.
std::string_view formula_bar_property(bool r1c1, bool dynamic_arrays) {
    if (r1c1) return dynamic_arrays ? "Formula2R1C1Local" : "FormulaR1C1Local";
    return dynamic_arrays ? "Formula2Local" : "FormulaLocal";
}

}  // namespace

bool is_formula(std::string_view text) {
    return text.starts_with('=');
}

bool may_call_ours(std::string_view formula) {
    // Every v of either case is tried as the start of the prefix. Text inside a string literal or
    // at the end of a longer name matches too, so true means only that the formula may call ours.
    for (std::size_t at = formula.find_first_of("vV"); at != std::string_view::npos;
         at = formula.find_first_of("vV", at + 1))
        if (equal_ignoring_case(formula.substr(at, 3), "vj.")) return true;
    return false;
}

bool is_handle(std::string_view text) {
    return text.starts_with(object_handle_prefix) || text.starts_with(engine_handle_prefix);
}

std::int64_t size_of(const CellArea& area) {
    // The row count is widened before the multiplication, since a full sheet of 1,048,576 by
    // 16,384 cells overflows 32 bits.
    return std::int64_t{area.end_row - area.first_row} * (area.end_column - area.first_column);
}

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
        // Sorted by column and then row, the cells of one column stand together with their rows
        // rising, as bounds_of needs.
        std::vector<CellDigest> sorted(run.begin(), run.end());
        std::ranges::sort(sorted, {},
                          [](const CellDigest& digest) { return std::pair(digest.cell.column, digest.cell.row); });
        for (auto first = sorted.begin(); first != sorted.end();) {
            auto last = first;
            while (std::next(last) != sorted.end() && std::next(last)->cell.column == first->cell.column &&
                   std::next(last)->cell.row <= last->cell.row + 2)
                ++last;
            const std::span<const CellDigest> column(first, std::next(last));
            // No test for compactness is needed: with steps of at most two rows, n cells in one
            // column span at most 2n - 1 rows. These blocks follow one another by column, so the
            // cells across them are no longer in row order.
            blocks.push_back({bounds_of(column), {column.begin(), column.end()}});
            first = std::next(last);
        }
    };
    for (std::size_t first = 0; first < cells.size();) {
        std::size_t end = first + 1;
        // One row without tracked cells does not end a run: rows 3 and 5 stay together, and row 8
        // starts the next. Columns play no part yet, so two cells of one row 100 columns apart
        // form a run of area 100, over the limit of 72, and are split.
        while (end < cells.size() && cells[end].cell.row <= cells[end - 1].cell.row + 2)
            ++end;
        add_runs(cells.subspan(first, end - first), by_columns);
        first = end;
    }
    return blocks;
}

std::vector<CellArea> blocks_of_values(const CellArea& area, std::span<const std::optional<RowSpan>> columns) {
    std::vector<CellArea> blocks;
    for (std::size_t index = 0; index < columns.size(); ++index) {
        const std::optional<RowSpan>& rows = columns[index];
        if (!rows) continue;
        const std::int32_t column = area.first_column + static_cast<std::int32_t>(index);
        // An end is exclusive, so it equals this column only when the column just before had
        // places. Spans [1, 4) and [6, 8) in neighbouring columns become one block over rows [1,
        // 8); a column without places between them would keep them apart.
        if (blocks.empty() || blocks.back().end_column != column) {
            blocks.push_back({rows->first, column, rows->end, column + 1});
            continue;
        }
        CellArea& run = blocks.back();
        run.first_row = std::min(run.first_row, rows->first);
        run.end_row = std::max(run.end_row, rows->end);
        run.end_column = column + 1;
    }
    if (blocks.size() <= most_blocks_of_values) return blocks;
    // The blocks run from left to right, so the first already has the lowest column and the last
    // the highest end; only the rows have to be compared.
    CellArea all = blocks.front();
    for (const CellArea& block : blocks) {
        all.first_row = std::min(all.first_row, block.first_row);
        all.end_row = std::max(all.end_row, block.end_row);
    }
    all.end_column = blocks.back().end_column;
    return {all};
}

PlatformResult<BlockTexts> BlockTexts::of(automation::Value value, const CellArea& area) {
    BlockTexts texts(std::move(value), area);
    if (const auto* grid = std::get_if<std::shared_ptr<const automation::Grid>>(&texts.value_); grid && *grid) {
        if ((*grid)->rows == area.end_row - area.first_row && (*grid)->columns == area.end_column - area.first_column) {
            // The pointer leads into the grid that value_ shares ownership of, so it stays valid
            // when the BlockTexts is moved or copied.
            texts.grid_ = grid->get();
            return texts;
        }
    } else if (size_of(area) == 1) {
        return texts;
    }
    return Failure<PlatformError>(PlatformError::of(automation::Status::TypeMismatch));
}

PlatformResult<automation::Value> read_formulas(const AutomationObject& range, bool r1c1,
                                                KnownFormulaProperties& known) {
    for (const bool dynamic_arrays : {true, false}) {
        auto value = known.ask(formula_bar_property(r1c1, dynamic_arrays),
                               [&](std::string_view property) { return range.get(property); });
        // Only an unknown name leads on to the older property. Any other failure is returned at
        // once, since it does not tell that this Excel lacks the newer one.
        if (value || value.error().status != automation::Status::UnknownName) return value;
    }
    return Failure<PlatformError>(PlatformError::of(automation::Status::UnknownName));
}

// On success each cell given has an entry, because the blocks together hold them all, so callers
// may look their cells up without a check. One failure gives up the whole map.
PlatformResult<std::map<CellId, FormulaForms>> forms_of(const AutomationObject& worksheet,
                                                        std::span<const CellDigest> cells,
                                                        KnownFormulaProperties& known) {
    std::map<CellId, FormulaForms> forms;
    for (const Block& block : blocks_of(cells)) {
        DRAVIK_TRY(const AutomationObject range, worksheet.get_object("Range", {address_of(block.area)}));
        const auto [blocks, failure] = known.ask_each(formula_properties, [&](std::string_view name) {
            return range.get(name).and_then(
                [&](automation::Value shown) { return BlockTexts::of(std::move(shown), block.area); });
        });
        for (const CellDigest& cell : block.cells) {
            std::vector<std::string> texts;
            // A form whose value at the cell is no text is left out, so the list may be shorter
            // than the forms read, or empty.
            for (const BlockTexts& texts_of_block : blocks)
                if (const std::string* text = texts_of_block.at(cell.cell)) texts.push_back(*text);
            // The first text decides for all forms: a place that shows no formula in one shows
            // none in the others.
            if (!texts.empty() && !is_formula(texts.front())) {
                forms.emplace(cell.cell, NoFormula());
                continue;
            }
            DRAVIK_TRY(FormulaForms reported, forms_reported(std::move(texts), failure));
            forms.emplace(cell.cell, std::move(reported));
        }
    }
    return forms;
}

}  // namespace dravik::addin
