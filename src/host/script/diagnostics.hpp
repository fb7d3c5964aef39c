#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "host/excel.hpp"

namespace dravik::host {

/// The cells' messages, read through the add-in's browser and kept while its revision stands.
class Diagnostics {
public:
    explicit Diagnostics(const Excel& excel) : excel_(excel) {}

    /// Empty when the cell has none.
    std::string of(Sheet& sheet, Position position);

private:
    void read(const Workbook& workbook);

    const Excel& excel_;
    /// The workbook's name and the browser's revision, when the messages were read.
    std::optional<std::pair<std::string, std::uint64_t>> read_at_;
    std::map<std::pair<std::uint64_t, Position>, std::string> messages_;
};

}  // namespace dravik::host
