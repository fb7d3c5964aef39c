#include <algorithm>
#include <limits>
#include <vector>

#include "dravik/core/text.hpp"
#include "host/hosting/excel_object.hpp"

namespace dravik::host {
namespace {

using automation::Status;

constexpr std::int32_t xlFormulas = -4123;
constexpr std::int32_t xlValues = -4163;
constexpr std::int32_t xlPart = 2;

/// A range of one area.
class RangeObject final : public ExcelObject {
public:
    /// What its "Count" counts and its "Item" picks.
    enum class Unit { Cells, Rows, Columns, Areas };

    RangeObject(Application application, std::uint64_t sheet_id, const Area& area, Unit unit = Unit::Cells)
        : ExcelObject(std::move(application)), sheet_id_(sheet_id), area_(area), unit_(unit) {}

private:
    Answer get(std::string_view property, Arguments arguments) override {
        Sheet* sheet = workbooks().find_sheet(sheet_id_);
        if (!sheet) return failure(Status::Disconnected);
        if (property == "Worksheet") return make_worksheet(application(), sheet_id_);
        if (property == "Row") return area_.first.row + 1;
        if (property == "Column") return area_.first.column + 1;
        if (property == "Rows") return make<RangeObject>(sheet_id_, area_, Unit::Rows);
        if (property == "Columns") return make<RangeObject>(sheet_id_, area_, Unit::Columns);
        if (property == "Areas") return make<RangeObject>(sheet_id_, area_, Unit::Areas);
        if (property == "Count") return count();
        if (property == "Item") return item(arguments);
        if (property == "HasFormula") return has_formula(*sheet);
        for (const std::string_view name : {"Formula", "Formula2", "FormulaLocal", "Formula2Local"})
            if (property == name) return formula(*sheet, ReferenceStyle::A1);
        for (const std::string_view name : {"FormulaR1C1", "Formula2R1C1", "FormulaR1C1Local", "Formula2R1C1Local"})
            if (property == name) return formula(*sheet, ReferenceStyle::R1C1);
        return failure(Status::UnknownName);
    }

    Answer call(std::string_view method, Arguments arguments) override {
        Sheet* sheet = workbooks().find_sheet(sheet_id_);
        if (!sheet) return failure(Status::Disconnected);
        if (method == "Find") return find(*sheet, arguments);
        if (method != "Dirty") return failure(Status::UnknownName);
        workbooks().calculator.mark_dirty(*sheet, area_);
        return automation::Empty();
    }

    Answer count() const {
        if (unit_ == Unit::Rows) return area_.rows();
        if (unit_ == Unit::Columns) return area_.columns();
        if (unit_ == Unit::Areas) return 1;
        if (area_.size() > std::numeric_limits<std::int32_t>::max()) return failure(Status::Failed);
        return static_cast<std::int32_t>(area_.size());
    }

    Answer item(Arguments arguments) const {
        if (unit_ == Unit::Areas) {
            DRAVIK_CHECK(index_argument(arguments, 0, 1));
            return make<RangeObject>(sheet_id_, area_);
        }
        DRAVIK_TRY(const std::int32_t row, index_argument(arguments, 0, area_.rows()));
        DRAVIK_TRY(const std::int32_t column, index_argument(arguments, 1, area_.columns()));
        return make<RangeObject>(sheet_id_, Area::of({area_.first.row + row, area_.first.column + column}));
    }

    automation::Value has_formula(Sheet& sheet) const {
        const auto formulas =
            std::ranges::count_if(sheet.cells_in(area_), [](const Cell* cell) { return !!cell->formula; });
        if (formulas == 0 || static_cast<std::size_t>(formulas) == area_.size()) return formulas > 0;
        return automation::Null();
    }

    automation::Value formula(Sheet& sheet, ReferenceStyle style) const {
        if (area_.size() > 1) return automation::Null();
        const Cell* cell = sheet.find(area_.first);
        return cell ? cell->formula_text(style) : std::string();
    }

    /// Find(What, After, LookIn, LookAt, ...), for a part of a cell's text in any case.
    Answer find(Sheet& sheet, Arguments arguments) const {
        if (arguments.size() < 4) return failure(Status::BadArgumentCount);
        const auto* what = std::get_if<std::string>(&arguments[0]);
        const auto* look_in = std::get_if<std::int32_t>(&arguments[2]);
        const auto* look_at = std::get_if<std::int32_t>(&arguments[3]);
        if (!what || !look_in || (*look_in != xlFormulas && *look_in != xlValues) || !look_at || *look_at != xlPart)
            return failure(Status::BadArgument);
        const std::string wanted = to_lower(*what);
        std::optional<Position> found;
        for (const Cell* cell : sheet.cells_in(area_)) {
            if (found && *found < cell->position) continue;
            const std::string text =
                *look_in == xlFormulas ? cell->formula_text(workbooks().reference_style) : shown_text(cell->value);
            if (to_lower(text).find(wanted) != std::string::npos) found = cell->position;
        }
        return found ? make<RangeObject>(sheet_id_, Area::of(*found)) : ObjectModel::ObjectPointer();
    }

    std::uint64_t sheet_id_;
    Area area_;
    Unit unit_;
};

}  // namespace

ObjectModel::ObjectPointer make_range(ExcelObject::Application application, std::uint64_t sheet_id, const Area& area) {
    return std::make_shared<RangeObject>(std::move(application), sheet_id, area);
}

}  // namespace dravik::host
