#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/workbooks/calculator.hpp"

namespace dravik::host {

/// The open workbooks, in the order of their opening. No id of a workbook or sheet is 0, or is given twice.
class Workbooks {
public:
    /// With one sheet, "Sheet1".
    Workbook& add(std::string name);
    Sheet& add_sheet(Workbook& workbook, std::string name);

    void close(Workbook& workbook);

    /// Makes it what saving, closing and opening would: the same cells and values under new ids, subscribed to nothing.
    void reopen(Workbook& workbook);

    const std::vector<std::unique_ptr<Workbook>>& all() const { return open_; }

    /// Ignoring case.
    Workbook* find(std::string_view name) const;
    Workbook* find(std::uint64_t id) const;
    Sheet* find_sheet(std::uint64_t id) const;

    Calculator calculator;
    /// How the formula bar, and so function 588, shows formulas. In Excel it is a setting of the application.
    ReferenceStyle reference_style = ReferenceStyle::A1;
    /// Null only while no workbook is open.
    Workbook* active = nullptr;

private:
    std::vector<std::unique_ptr<Workbook>> open_;
    std::uint64_t last_workbook_id_ = 0;
    /// Excel's sheet ids are addresses, so these too need more than 32 bits.
    std::uint64_t last_sheet_id_ = 0x1'0000'0000;
};

}  // namespace dravik::host
