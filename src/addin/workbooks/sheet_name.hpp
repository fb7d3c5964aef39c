#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace dravik::addin {

struct SheetName {
    std::string workbook;
    std::string sheet;

    /// From Excel's [Book1.xlsx]Sheet1 or '[Ann''s book.xlsx]Data 1'; none without the brackets.
    static std::optional<SheetName> parse(std::string_view text);
};

}  // namespace dravik::addin
