/*
 * Converts between cell addresses as text and positions counted from 0, and builds areas from a
 * corner and a size or around a further cell. Text that names no cell on the sheet yields no
 * value.
 */
#include "host/formulas/address.hpp"

#include <algorithm>

#include "dravik/core/format.hpp"
#include "dravik/core/text.hpp"

namespace dravik::host {

std::optional<std::int32_t> parse_column(std::string_view letters) {
    std::int32_t number = 0;
    for (const char letter : to_upper(letters)) {
        if (letter < 'A' || letter > 'Z') return std::nullopt;
        // The letters are digits from 1 to 26 with no zero: "AA" is 26 * 1 + 1 = 27, returned as
        // 26.
        number = 26 * number + (letter - 'A' + 1);
        // Tested at each letter, so long input ends here before the number can overflow. "XFD"
        // gives exactly 16,384, the last column.
        if (number > sheet_columns) return std::nullopt;
    }
    // Empty text has no letter to count.
    if (number == 0) return std::nullopt;
    return number - 1;
}

std::optional<std::int32_t> parse_row(std::string_view digits) {
    const auto number = parse_integer<std::int32_t>(digits);
    if (!number || *number < 1 || *number > sheet_rows) return std::nullopt;
    return *number - 1;
}

std::optional<Position> Position::parse(std::string_view text) {
    const std::size_t first_digit = text.find_first_of("0123456789");
    if (first_digit == std::string_view::npos) return std::nullopt;
    std::string_view letters = text.substr(0, first_digit);
    if (letters.starts_with('$')) letters.remove_prefix(1);
    // In "$b$2" the part before the digits is "$b$", whose last dollar sign belongs to the row.
    if (letters.ends_with('$')) letters.remove_suffix(1);
    const auto column = parse_column(letters);
    const auto row = parse_row(text.substr(first_digit));
    if (!column || !row) return std::nullopt;
    return Position{*row, *column};
}

Area Area::of(Position corner, std::int32_t rows, std::int32_t columns) {
    // The last corner lies inside the area, hence the 1 taken off. Both counts must be at least 1.
    return {corner, {corner.row + rows - 1, corner.column + columns - 1}};
}

Area Area::including(Position cell) const {
    return {{std::min(first.row, cell.row), std::min(first.column, cell.column)},
            {std::max(last.row, cell.row), std::max(last.column, cell.column)}};
}

std::string column_letters(std::int32_t column) {
    std::string letters;
    // Taking 1 off first makes 26 a "Z" instead of a carry: column 26 is number 27, which gives
    // "A", then 26 / 26 = 1, another "A".
    for (std::int32_t number = column + 1; number > 0; number = (number - 1) / 26)
        letters.insert(letters.begin(), static_cast<char>('A' + (number - 1) % 26));
    return letters;
}

std::string to_string(Position cell) {
    return formatted("{}{}", column_letters(cell.column), cell.row + 1);
}

std::string to_string(const Area& area) {
    return area.size() == 1 ? to_string(area.first) : formatted("{}:{}", area.first, area.last);
}

}  // namespace dravik::host
