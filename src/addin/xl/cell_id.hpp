#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "dravik/core/description.hpp"

namespace dravik::addin {

/// Excel's identifier of a sheet: unique among the open workbooks, and unchanged by a rename.
using SheetId = std::uint64_t;

/// Rows and columns count from 0.
struct CellId {
    SheetId sheet = 0;
    std::int32_t row = 0;
    std::int32_t column = 0;

    friend auto operator<=>(const CellId&, const CellId&) = default;
};

constexpr auto describe(Type<CellId>) {
    return strict_record("CellId", field("sheet", &CellId::sheet), field("row", &CellId::row),
                         field("column", &CellId::column));
}

}  // namespace dravik::addin

template <>
struct std::hash<dravik::addin::CellId> {
    std::size_t operator()(const dravik::addin::CellId& cell) const noexcept {
        // A sheet has 2^20 rows, so its cells never collide.
        const auto position = static_cast<std::uint64_t>(cell.column) << 20 ^ static_cast<std::uint64_t>(cell.row);
        return cell.sheet * 0x9E3779B97F4A7C15 + position;
    }
};
