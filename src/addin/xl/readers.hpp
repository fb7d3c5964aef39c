#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "addin/xl/call.hpp"

// Readers of the arguments that take anything (flags, lists and tables), and of the cells in them. A failure is
// #VALUE! with a message that names the argument.
namespace dravik::addin {

/// A cell of an input table: `Blank`, a finite number, a text or a boolean.
using InputCell = EngineValue;

/// Its JSON form is part of many fingerprints.
using InputGrid = std::vector<std::vector<InputCell>>;

/// A boolean, or a number that counts as TRUE unless it is zero.
WorksheetResult<bool> read_flag(Argument argument);

/// None for an omitted argument or an empty cell.
WorksheetResult<std::optional<bool>> read_optional_flag(Argument argument);
WorksheetResult<bool> read_flag_or(Argument argument, bool if_empty);

/// A range of any shape, row by row. Blanks are refused.
WorksheetResult<std::vector<double>> read_finite_number_list(Argument argument);

enum class EmptyList { Refused, Allowed };

/// The texts of a range of any shape, row by row and not trimmed. Blanks are skipped.
WorksheetResult<std::vector<std::string>> read_text_list(Argument argument, EmptyList empty);

/// One row for each cell of the first column, a scalar, a row or a column, where a single blank cell is none. Each
/// other column is as long, or is empty and gives blanks. The wholly empty rows after the last filled one, as whole
/// columns have, are given as one: every reader of a table skips blank rows or refuses them.
WorksheetResult<InputGrid> read_aligned_columns(std::initializer_list<Argument> columns);

/// The rows that are not wholly blank. Unless none is left, every row must have the width.
WorksheetResult<InputGrid> split_table_columns(InputGrid table, std::size_t width, std::string_view name);

/// Trimmed; a view of the cell.
WorksheetResult<std::string_view> read_text_cell(const InputCell& cell, std::string_view name);
WorksheetResult<double> read_number_cell(const InputCell& cell, std::string_view name);

/// Not negative.
WorksheetResult<std::int32_t> read_whole_number_cell(const InputCell& cell, std::string_view name);

/// Trimmed. Blanks are refused.
WorksheetResult<std::vector<std::string>> read_text_cells(std::span<const InputCell> cells, std::string_view name);

/// The cells of a scalar, a row or a column, read as `read_text_cells` reads them. A single blank cell gives none.
WorksheetResult<std::vector<std::string>> read_text_column(Argument argument);

/// The ASCII letters and digits in lower case, as headers and labels are compared: "Fixing date" gives "fixingdate".
std::string normalize_header_name(std::string_view text);

/// Toward zero, and no further than the type's limits. NaN gives 0.
std::int32_t truncate_to_int32(double number);

}  // namespace dravik::addin
