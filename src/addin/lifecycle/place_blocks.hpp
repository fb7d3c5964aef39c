#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "addin/lifecycle/cell_digest.hpp"
#include "addin/lifecycle/cell_moves.hpp"
#include "addin/lifecycle/excel_objects.hpp"
#include "addin/lifecycle/formula_reader.hpp"
#include "addin/platform/automation_object.hpp"
#include "addin/registry/cell_area.hpp"
#include "addin/registry/formula_text.hpp"
#include "addin/xl/cell_id.hpp"
#include "dravik/core/fault.hpp"

// How a pass reads what places show: the tracked cells' places in a few compact blocks of a sheet, and the used ranges
// where cells may have gone, each read as one array of texts, since a call to Excel costs far more than a cell read
// within one. A text tells here only what it is: a formula, one that may call ours, or a handle.
namespace dravik::addin {

/// A used range larger than this is not searched for where cells went: they are forgotten instead.
inline constexpr std::int64_t most_cells_searched = std::int64_t{1} << 22;

bool is_formula(std::string_view text);

/// Whether it calls one of ours, as a tracked cell's formula does.
bool may_call_ours(std::string_view formula);

/// One of the registry's or of the engine's.
bool is_handle(std::string_view text);

/// A block of a sheet and the tracked cells in it.
struct Block {
    CellArea area;
    std::vector<CellDigest> cells;
};

std::int64_t size_of(const CellArea& area);

/// Few blocks, none of them much larger than the cells that it holds: runs of rows close together, and where such a run
/// is sparse, the runs down each of its columns. The cells are of one sheet, in order.
std::vector<Block> blocks_of(std::span<const CellDigest> cells);

/// The texts that a range's property gives for a block, row by row, kept in the answer itself: null for a value that is
/// no text.
class BlockTexts {
public:
    /// Fails with a type mismatch unless the value is a grid of the block's size, or a single value for a block of one
    /// cell.
    static PlatformResult<BlockTexts> of(automation::Value value, const CellArea& area);

    /// The cell lies in the block.
    const std::string* at(const CellId& cell) const {
        // An index outside the grid would read whatever the heap holds beside it.
        ensure(area_.holds(cell.row, cell.column), "a block's texts are read for its own cells");
        const automation::Value& element =
            grid_ ? grid_->at(cell.row - area_.first_row, cell.column - area_.first_column) : value_;
        return std::get_if<std::string>(&element);
    }

    const CellArea& area() const { return area_; }

private:
    BlockTexts(automation::Value value, const CellArea& area) : value_(std::move(value)), area_(area) {}

    automation::Value value_;
    CellArea area_;
    const automation::Grid* grid_ = nullptr;
};

/// What the place shows in the first of the blocks that holds it; null where none does, and for a value that is no
/// text.
inline const std::string* value_in(std::span<const BlockTexts> blocks, const CellId& cell) {
    for (const BlockTexts& block : blocks)
        if (block.area().holds(cell.row, cell.column)) return block.at(cell);
    return nullptr;
}

/// The range's formulas as the formula bar shows them, in the R1C1 style or the A1: a text for one cell, a grid for a
/// block. An Excel without dynamic arrays is asked for the older property, and what it does not know goes into `known`.
PlatformResult<automation::Value> read_formulas(const AutomationObject& range, bool r1c1,
                                                KnownFormulaProperties& known);

/// What Excel reports of each cell's formula in every form that it knows, read a block at a time, since a call may read
/// its own in another language or reference style. The cells are of one sheet, in order.
PlatformResult<std::map<CellId, FormulaForms>> forms_of(const AutomationObject& worksheet,
                                                        std::span<const CellDigest> cells,
                                                        KnownFormulaProperties& known);

/// The worksheets of the sheets listed, out of those given.
template <class Sheets>
std::map<SheetId, AutomationObject> worksheets_of_sheets(const std::map<SheetId, AutomationObject>& worksheets,
                                                         const Sheets& sheets) {
    std::map<SheetId, AutomationObject> chosen;
    for (const auto& [sheet, worksheet] : worksheets)
        if (sheets.contains(sheet)) chosen.emplace(sheet, worksheet);
    return chosen;
}

/// A sheet's used range, read whole for its formulas, as a pass reads them, and for what some of its places show.
struct UsedRangeTexts {
    CellArea area;
    BlockTexts formulas;
    /// The places whose values were asked for, row by row, and what they show, read a block at a time.
    std::vector<CellId> places_of_values;
    std::vector<BlockTexts> values;

    bool holds(const CellId& cell) const { return area.holds(cell.row, cell.column); }

    /// What the place shows, where its value was read; null otherwise, and for a value that is no text.
    const std::string* value_at(const CellId& cell) const { return value_in(values, cell); }

    /// The formulas and values read.
    std::size_t cells_read() const {
        std::size_t cells = static_cast<std::size_t>(size_of(area));
        for (const BlockTexts& block : values)
            cells += static_cast<std::size_t>(size_of(block.area()));
        return cells;
    }
};

/// The rows of a column from the first place whose value is read to the last, as [first, end).
struct RowSpan {
    std::int32_t first = 0;
    std::int32_t end = 0;
};

/// The blocks read for the values of the places of the area that `columns` spans, by the column from its first: a
/// block for each run of columns that hold such places, over the rows of all its columns' places; where the runs are
/// more than a few, one block over them all, since each block is a read of its own.
std::vector<CellArea> blocks_of_values(const CellArea& area, std::span<const std::optional<RowSpan>> columns);

/// The sheet's used range, its formulas read with `read_formulas` (range -> its formulas), and the values of the places
/// where `needs_value` (place, formula shown or null) holds, which it is asked of in order, row by row; none where the
/// range is empty or larger than is searched. Where `rows` are given, only the used range's band of those rows is read,
/// and none where the range has no such rows.
template <class ReadFormulas, class NeedsValue>
PlatformResult<std::optional<UsedRangeTexts>> read_used_range(const AutomationObject& worksheet, SheetId sheet,
                                                              const ReadFormulas& read_formulas,
                                                              const NeedsValue& needs_value,
                                                              std::optional<RowSpan> rows = std::nullopt) {
    DRAVIK_TRY(AutomationObject used, worksheet.get_object("UsedRange"));
    DRAVIK_TRY(const std::vector<CellArea> areas, areas_of(used));
    if (areas.empty() || size_of(areas.front()) > most_cells_searched) return std::nullopt;
    CellArea area = areas.front();
    if (rows) {
        area.first_row = std::max(area.first_row, rows->first);
        area.end_row = std::min(area.end_row, rows->end);
        if (area.first_row >= area.end_row) return std::nullopt;
        DRAVIK_TRY(used, worksheet.get_object("Range", {address_of(area)}));
    }
    DRAVIK_TRY(automation::Value formulas, read_formulas(used));
    DRAVIK_TRY(BlockTexts texts, BlockTexts::of(std::move(formulas), area));
    // Most of a sheet's places hold numbers, texts and formulas that a pass takes by their formulas alone, so only the
    // places whose values tell something more are read for them.
    std::vector<std::optional<RowSpan>> columns(static_cast<std::size_t>(area.end_column - area.first_column));
    UsedRangeTexts read{area, std::move(texts), {}, {}};
    for (std::int32_t row = area.first_row; row < area.end_row; ++row) {
        for (std::int32_t column = area.first_column; column < area.end_column; ++column) {
            const CellId place{sheet, row, column};
            if (!needs_value(place, read.formulas.at(place))) continue;
            read.places_of_values.push_back(place);
            auto& span = columns[static_cast<std::size_t>(column - area.first_column)];
            if (!span) span = RowSpan{row, row};
            span->end = row + 1;
        }
    }
    for (const CellArea& block : blocks_of_values(area, columns)) {
        DRAVIK_TRY(const AutomationObject range, block == area ? PlatformResult<AutomationObject>(used)
                                                               : worksheet.get_object("Range", {address_of(block)}));
        DRAVIK_TRY(automation::Value shown, range.get("Value2"));
        DRAVIK_TRY(BlockTexts values, BlockTexts::of(std::move(shown), block));
        read.values.push_back(std::move(values));
    }
    return std::optional(std::move(read));
}

/// The places of a sheet's used range that show a formula of ours where `is_settled` (place) finds no tracked cell of
/// its own, with what they show, added to `candidates`: those are among the places whose values were read.
template <class IsSettled>
void add_places_to_go(const UsedRangeTexts& used, const IsSettled& is_settled, std::vector<Candidate>& candidates) {
    for (const CellId& place : used.places_of_values) {
        const std::string* text = used.formulas.at(place);
        if (!text || !is_formula(*text) || !may_call_ours(*text)) continue;
        // Excel may have calculated a pasted cell before this pass, and then it is tracked there with its own formula:
        // it is taken as a new one, whose names are free once the cell that it came from is forgotten, for a copy of
        // the sheet, or a rival, holds the same text.
        if (is_settled(place)) continue;
        const std::string* value = used.value_at(place);
        candidates.push_back(
            {place, *text, formula_shape(*text), value && is_handle(*value) ? std::optional(*value) : std::nullopt});
    }
}

/// The places of the sheets that show a formula of ours where `is_settled` (place) finds no tracked cell of its own,
/// with what they show, read a used range at a time with `read_formulas` (range -> its formulas); and how many cells
/// were read.
template <class IsSettled, class ReadFormulas>
PlatformResult<std::pair<std::vector<Candidate>, std::size_t>> places_to_go(
    const std::map<SheetId, AutomationObject>& worksheets, const IsSettled& is_settled,
    const ReadFormulas& read_formulas) {
    std::vector<Candidate> candidates;
    std::size_t cells_read = 0;
    for (const auto& [sheet, worksheet] : worksheets) {
        // A candidate's value tells the handle that it shows.
        const auto is_candidate = [&](const CellId& place, const std::string* text) {
            return text && is_formula(*text) && may_call_ours(*text) && !is_settled(place);
        };
        DRAVIK_TRY(const std::optional<UsedRangeTexts> used,
                   read_used_range(worksheet, sheet, read_formulas, is_candidate));
        if (!used) continue;
        cells_read += used->cells_read();
        add_places_to_go(*used, is_settled, candidates);
    }
    return std::pair(std::move(candidates), cells_read);
}

}  // namespace dravik::addin
