#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "addin/engine/engine_request.hpp"

namespace dravik::addin {

/// What names a job, whatever its arguments. In this order the jobs of a cell, and of a topic, lie together.
struct JobKey {
    enum class Origin : std::uint8_t { Cell, Companion, BatchRow };

    Origin origin = Origin::Cell;
    SheetId sheet = 0;
    std::int32_t column = 0;
    std::int32_t row = 0;
    WorkbookId workbook = 0;
    /// The call's ordinal, the companion's job number, or the serial of a row's parent.
    std::uint64_t number = 0;
    std::string_view native;

    static JobKey of_cell(const CallSite& site, std::string_view native);
    static JobKey of_companion(std::uint64_t job) { return {.origin = Origin::Companion, .number = job}; }

    /// From "ribbon:job" or "workbook:sheet:row:column:native:ordinal", of which it keeps a view.
    static std::optional<JobKey> parse(std::string_view text);

    bool has_cell() const { return origin == Origin::Cell; }
    CellId cell() const { return {sheet, row, column}; }

    friend auto operator<=>(const JobKey&, const JobKey&) = default;
};

/// The cells that the companion refreshes together: 64 rows of one column.
struct CellTopic {
    static constexpr std::int32_t rows = 64;

    WorkbookId workbook;
    SheetId sheet;
    std::int32_t column;
    std::int32_t row_block;

    static CellTopic of(const JobKey& key) { return {key.workbook, key.sheet, key.column, key.row / rows}; }

    /// Whatever follows the four numbers is ignored, unless it is a fifth.
    static std::optional<CellTopic> parse(std::string_view text);

    friend auto operator<=>(const CellTopic&, const CellTopic&) = default;
};

/// "cells:workbook:sheet:column:row_block"
std::string to_string(const CellTopic& topic);

}  // namespace dravik::addin
