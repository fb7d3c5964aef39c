/*
 * Turns worksheet arguments and cells into flags, numbers, texts and grids, or refuses them. The
 * list readers walk only the stored cells and judge the empty tail by its count, so a whole column
 * costs no more than its filled part. The aligned columns and the text column share one check of
 * shape and cell kinds. The grid of aligned columns is then meant to be narrowed by the table
 * splitter and read cell by cell.
 */
#include "addin/xl/readers.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "dravik/core/text.hpp"

namespace dravik::addin {
namespace {

using Int32Limits = std::numeric_limits<std::int32_t>;

// The pointer is null for a value of another kind, so it is tested before it is read.
bool is_finite_number(const EngineValue& value) {
    return value.number() && std::isfinite(*value.number());
}

/// The cells of a scalar, a row or a column; none for a single blank cell.
WorksheetResult<EngineValue::Cells> read_list_of_cells(Argument argument) {
    // This is a view and not a copy: it points into the argument's value, which must outlive the
    // cells returned.
    const EngineValue::Cells cells = argument.value.cells();
    // Error values, NaN and infinities stop here. The tail needs no check, being blank by
    // construction.
    for (const EngineValue& cell : cells.stored())
        if (!cell.is_empty() && !cell.text() && !cell.boolean() && !is_finite_number(cell))
            return refuse("{} contains an error or unsupported cell value", argument.name);
    // Only a block with both sides above one is refused, so 1x5, 5x1 and 1x1 pass.
    if (const auto* array = argument.value.array(); array && array->rows > 1 && array->columns > 1)
        return refuse("{} must be a scalar, row array or column array", argument.name);
    // An omitted argument, an empty cell and a text of spaces each become a list of size 0, which
    // later marks a column as not given. Two blank cells remain a list of two.
    if (cells.size() == 1 && cells.front().is_blank()) return EngineValue::Cells({}, 0);
    return cells;
}

}  // namespace

WorksheetResult<bool> read_flag(Argument argument) {
    // A text is refused even if it reads "TRUE", and so is an empty value. Callers that accept
    // emptiness must test for it first.
    if (const bool* boolean = argument.value.boolean()) return *boolean;
    if (const double* number = argument.value.number()) return *number != 0;
    return refuse("{} must be TRUE or FALSE", argument.name);
}

WorksheetResult<std::optional<bool>> read_optional_flag(Argument argument) {
    if (argument.value.is_empty()) return std::optional<bool>();
    DRAVIK_TRY(const bool flag, read_flag(argument));
    return std::optional(flag);
}

WorksheetResult<bool> read_flag_or(Argument argument, bool if_empty) {
    // The default replaces only an omitted argument or an empty cell. A value of the wrong kind is
    // still refused.
    return argument.value.is_empty() ? if_empty : read_flag(argument);
}

WorksheetResult<std::vector<double>> read_finite_number_list(Argument argument) {
    const EngineValue::Cells cells = argument.value.cells();
    std::vector<double> numbers;
    numbers.reserve(cells.stored().size());
    for (const EngineValue& cell : cells.stored()) {
        // An omitted argument is a single cell that is no number, so it is refused here too.
        if (!cell.number()) return refuse("{} must contain only finite numbers; blanks are not allowed", argument.name);
        if (!is_finite_number(cell)) return refuse("{} must contain only finite numbers", argument.name);
        numbers.push_back(*cell.number());
    }
    // The loop does not see the empty tail. A column of five cells with numbers in the first two
    // stores two and leaves three after them, which must be refused like a blank in between.
    if (cells.empty_after() > 0)
        return refuse("{} must contain only finite numbers; blanks are not allowed", argument.name);
    return numbers;
}

WorksheetResult<std::vector<std::string>> read_text_list(Argument argument, EmptyList empty) {
    const EngineValue& value = argument.value;
    // A lone number or error is refused before any cell is read. When empty lists are refused, an
    // omitted argument gets this message, while a range of blanks gets the later one.
    if (!value.array() && !value.text() && !(value.is_empty() && empty == EmptyList::Allowed))
        return refuse("{} must be text or an Excel range of text", argument.name);
    std::vector<std::string> texts;
    // The empty cells at the end are skipped, as all blanks are.
    for (const EngineValue& cell : value.cells().stored()) {
        // A text of white space is skipped as well, but a text that is kept retains its
        // surrounding spaces.
        if (cell.is_blank()) continue;
        if (!cell.text()) return refuse("{} must be a range containing text", argument.name);
        texts.push_back(*cell.text());
    }
    if (texts.empty() && empty == EmptyList::Refused) return refuse("{} cannot be blank", argument.name);
    return texts;
}

WorksheetResult<InputGrid> read_aligned_columns(std::initializer_list<Argument> columns) {
    std::vector<EngineValue::Cells> read;
    for (const Argument& column : columns) {
        DRAVIK_TRY(const EngineValue::Cells cells, read_list_of_cells(column));
        read.push_back(cells);
    }
    const std::span arguments(columns);
    // The first column sets the length, so the caller must pass at least one; at() throws on an
    // empty list.
    const std::size_t entries = read.at(0).size();
    std::size_t filled = 0;
    for (std::size_t column = 0; column < read.size(); ++column) {
        // A column of size 0 passes and leaves its blanks in the grid. If the first column is the
        // empty one, a later column with entries is refused.
        if (!read[column].empty() && read[column].size() != entries)
            return refuse("{} must have the same number of entries as {}", arguments[column].name, arguments[0].name);
        // The longest stored part decides the height. Columns of 1048576 entries that store two
        // and three cells give filled = 3 and a grid of four rows; three entries, all filled, give
        // three rows.
        filled = std::max(filled, read[column].stored().size());
    }
    // The wholly empty rows after the others, a million in whole columns, are given as one: a reader that skips blank
    // rows skips it, and one that refuses them refuses it.
    InputGrid rows(std::min(filled + 1, entries), std::vector<InputCell>(read.size(), EngineValue::Blank{}));
    // The grid starts out blank, so only stored cells are copied. An omitted value is left as a
    // blank, which keeps that kind out of the grid.
    for (std::size_t column = 0; column < read.size(); ++column)
        for (std::size_t row = 0; row < read[column].stored().size(); ++row)
            if (const EngineValue& cell = read[column][row]; !cell.is_missing()) rows[row][column] = cell;
    return rows;
}

WorksheetResult<InputGrid> split_table_columns(InputGrid table, std::size_t width, std::string_view name) {
    // The width is measured before blank rows go, so a blank row of the wrong width still counts
    // against a table that has other content. A table that is blank throughout passes with any
    // width.
    const bool has_width = std::ranges::all_of(table, [&](const auto& row) { return row.size() == width; });
    std::erase_if(table, [](const auto& row) { return std::ranges::all_of(row, &InputCell::is_blank); });
    if (!table.empty() && !has_width) return refuse("{} must be a {}-column worksheet range", name, width);
    return table;
}

WorksheetResult<std::string_view> read_text_cell(const InputCell& cell, std::string_view name) {
    // A text of white space is accepted and gives an empty view; callers that need content must
    // test for that.
    if (!cell.text()) return refuse("{} must be text", name);
    return trim(*cell.text());
}

WorksheetResult<double> read_number_cell(const InputCell& cell, std::string_view name) {
    // Booleans are not taken as 1 or 0, and a blank is not taken as zero.
    if (!is_finite_number(cell)) return refuse("{} must be a finite numeric cell", name);
    return *cell.number();
}

WorksheetResult<std::int32_t> read_whole_number_cell(const InputCell& cell, std::string_view name) {
    DRAVIK_TRY(const double number, read_number_cell(cell, name));
    // Comparing the truncated number with the original finds fractions and overflow alike: 2.5
    // becomes 2, and 3000000000 becomes 2147483647, so neither matches.
    const std::int32_t whole = truncate_to_int32(number);
    if (whole < 0 || whole != number) return refuse("{} must be a nonnegative whole number", name);
    return whole;
}

WorksheetResult<std::vector<std::string>> read_text_cells(std::span<const InputCell> cells, std::string_view name) {
    std::vector<std::string> texts;
    texts.reserve(cells.size());
    for (const InputCell& cell : cells) {
        DRAVIK_TRY(const std::string_view text, read_text_cell(cell, name));
        // This catches texts of white space, trimmed to nothing. An empty cell has already been
        // refused as not being text.
        if (text.empty()) return refuse("{} cannot contain blanks", name);
        texts.emplace_back(text);
    }
    return texts;
}

WorksheetResult<std::vector<std::string>> read_text_column(Argument argument) {
    DRAVIK_TRY(const EngineValue::Cells cells, read_list_of_cells(argument));
    // The list check lets numbers and booleans through; they are refused here.
    DRAVIK_TRY(std::vector<std::string> texts, read_text_cells(cells.stored(), argument.name));
    // The empty cells at the end, of which a whole column has a million, are blanks like the others.
    if (cells.empty_after() > 0) return refuse("{} must be text", argument.name);
    return texts;
}

std::string normalize_header_name(std::string_view text) {
    std::string normalized = to_lower(text);
    // Lower case must come first, or capitals would be erased too. "Start-Date" and "start date"
    // both become "startdate", and a text without letters or digits becomes empty.
    std::erase_if(normalized, [](char c) { return !is_digit(c) && (c < 'a' || c > 'z'); });
    return normalized;
}

std::int32_t truncate_to_int32(double number) {
    // Clamping leaves NaN as it is, and casting NaN to an integer is undefined.
    if (std::isnan(number)) return 0;
    // Clamping comes before the cast, which is undefined outside the range. -2.9 gives -2, and
    // 1e10 gives 2147483647.
    return static_cast<std::int32_t>(std::clamp<double>(number, Int32Limits::min(), Int32Limits::max()));
}

}  // namespace dravik::addin
