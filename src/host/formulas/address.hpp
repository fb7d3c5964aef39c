/*
 * Describes cells and rectangles of cells by positions counted from 0, with their hashes and their
 * conversion from and to text. The types do not keep a position within the sheet: arithmetic can
 * carry it past the edge, and `is_on_sheet` is the test for that.
 */
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dravik::host {

inline constexpr std::int32_t sheet_rows = 1'048'576;
inline constexpr std::int32_t sheet_columns = 16'384;

/// Counted from 0.
struct Position {
    std::int32_t row = 0;
    std::int32_t column = 0;

    /// "B2", "$b$2".
    static std::optional<Position> parse(std::string_view text);

    bool is_on_sheet() const { return row >= 0 && row < sheet_rows && column >= 0 && column < sheet_columns; }

    // Compares rows first and then columns, the order in which `Area::for_each` visits. It follows
    // from the order of the fields.
    friend auto operator<=>(const Position&, const Position&) = default;
};

/// A rectangle, with both corners inside it.
struct Area {
    // Must not lie below or to the right of `last`, or the counts below come out wrong.
    Position first;
    Position last;

    static Area of(Position cell) { return {cell, cell}; }
    static Area of(Position corner, std::int32_t rows, std::int32_t columns);
    static Area whole_sheet() { return of({}, sheet_rows, sheet_columns); }

    std::int32_t rows() const { return last.row - first.row + 1; }
    std::int32_t columns() const { return last.column - first.column + 1; }
    // Widened before multiplying, because a whole sheet has 17,179,869,184 cells, too many for 32
    // bits.
    std::size_t size() const { return static_cast<std::size_t>(rows()) * static_cast<std::size_t>(columns()); }

    bool contains(Position cell) const {
        return cell.row >= first.row && cell.row <= last.row && cell.column >= first.column &&
               cell.column <= last.column;
    }

    /// The smallest area that holds this one and the cell.
    Area including(Position cell) const;

    /// Row by row.
    template <class Visit>
    void for_each(Visit&& visit) const {
        for (std::int32_t row = first.row; row <= last.row; ++row)
            for (std::int32_t column = first.column; column <= last.column; ++column)
                visit(Position{row, column});
    }

    friend bool operator==(const Area&, const Area&) = default;
};

struct AddressHash {
    std::size_t operator()(Position cell) const noexcept {
        // The factor exceeds the number of rows, so with a 64-bit `size_t` no two cells on the
        // sheet share a hash.
        return static_cast<std::size_t>(cell.column) * 1'048'583 + static_cast<std::size_t>(cell.row);
    }
    std::size_t operator()(const Area& area) const noexcept { return (*this)(area.first) * 31 + (*this)(area.last); }
};

/// "A" is 0.
std::optional<std::int32_t> parse_column(std::string_view letters);
/// 0 is "A".
std::string column_letters(std::int32_t column);
/// "1" is 0.
std::optional<std::int32_t> parse_row(std::string_view digits);

std::string to_string(Position cell);
std::string to_string(const Area& area);

}  // namespace dravik::host
