#pragma once

#include <cstdint>
#include <limits>

namespace dravik::addin {

/// A rectangle of a sheet. Rows and columns count from 0, and the ends are exclusive. By default it is the whole sheet.
struct CellArea {
    std::int32_t first_row = 0;
    std::int32_t first_column = 0;
    std::int32_t end_row = std::numeric_limits<std::int32_t>::max();
    std::int32_t end_column = std::numeric_limits<std::int32_t>::max();

    bool holds(std::int32_t row, std::int32_t column) const {
        return row >= first_row && row < end_row && column >= first_column && column < end_column;
    }

    friend bool operator==(const CellArea&, const CellArea&) = default;
};

}  // namespace dravik::addin
