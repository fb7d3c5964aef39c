/*
 * Answers automation calls on a worksheet range: its position, formulas, values and label, marking
 * and calculating its cells, and searching them. A range holds a sheet's id and a list of areas,
 * not pointers to cells. The entry points get, put and call look the sheet up anew each time, so a
 * range whose sheet is gone answers Disconnected. A range does not change once built; Rows,
 * Columns, Areas, Item and Find answer with new ones. The functions at the end build ranges from
 * areas, from an address or from a union of other ranges.
 */
#include <algorithm>
#include <iterator>
#include <limits>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "dravik/core/fault.hpp"
#include "dravik/core/text.hpp"
#include "host/hosting/excel_object.hpp"

namespace dravik::host {
namespace {

using automation::Status;

// The two numbers that Find takes as LookIn, followed by the two that it takes as LookAt. It
// refuses any other number as a bad argument.
constexpr std::int32_t xlFormulas = -4123;
constexpr std::int32_t xlValues = -4163;
constexpr std::int32_t xlWhole = 1;
constexpr std::int32_t xlPart = 2;

/// The most characters that Excel reads in a range's address.
constexpr std::size_t longest_address = 255;
/// The most cells whose formulas one answer holds.
constexpr std::size_t most_cells_answered = 1 << 24;
/// Application.Union takes this many ranges at most.
constexpr std::size_t most_united = 30;

/// A range of one area or several, on one sheet. Where Excel answers for the first area alone, so does this.
class RangeObject final : public ExcelObject {
public:
    /// What its "Count" counts and its "Item" picks.
    enum class Unit { Cells, Rows, Columns, Areas };

    RangeObject(Application application, std::uint64_t sheet_id, std::vector<Area> areas, Unit unit = Unit::Cells)
        : ExcelObject(std::move(application)), sheet_id_(sheet_id), areas_(std::move(areas)), unit_(unit) {}

    std::uint64_t sheet_id() const { return sheet_id_; }
    const std::vector<Area>& areas() const { return areas_; }

private:
    // Relies on `areas_` holding at least one area, since front() of an empty vector is undefined.
    const Area& first() const { return areas_.front(); }

    Answer get(std::string_view property, Arguments arguments) override {
        Sheet* sheet = workbooks().find_sheet(sheet_id_);
        if (!sheet) return failure(Status::Disconnected);
        if (property == "Worksheet") return make_worksheet(application(), sheet_id_);
        // Positions count from 0 but Excel's rows and columns from 1, so the cell B5, held as row
        // 4 and column 1, answers 5 here and 2 for Column.
        if (property == "Row") return first().first.row + 1;
        if (property == "Column") return first().first.column + 1;
        // The new range keeps the first area alone: for "A1:B3,D1:D9" the Count of Rows is 3.
        // Areas, below, keeps the whole list.
        if (property == "Rows") return make<RangeObject>(sheet_id_, std::vector{first()}, Unit::Rows);
        if (property == "Columns") return make<RangeObject>(sheet_id_, std::vector{first()}, Unit::Columns);
        if (property == "Areas") return make<RangeObject>(sheet_id_, areas_, Unit::Areas);
        if (property == "Count") return count();
        if (property == "Item") return item(arguments);
        if (property == "HasFormula") return has_formula(*sheet);
        // Must come before the name lists below, which would otherwise answer these names just
        // like Formula. The prefix also takes in Formula2Local, Formula2R1C1 and
        // Formula2R1C1Local.
        if (property.starts_with("Formula2") && !application()->has_dynamic_arrays) return failure(Status::UnknownName);
        for (const std::string_view name : {"Formula", "Formula2", "FormulaLocal", "Formula2Local"})
            if (property == name) return formula(*sheet, ReferenceStyle::A1);
        for (const std::string_view name : {"FormulaR1C1", "Formula2R1C1", "FormulaR1C1Local", "Formula2R1C1Local"})
            if (property == name) return formula(*sheet, ReferenceStyle::R1C1);
        // Both names give the same answer here, with no separate form for dates or currency.
        if (property == "Value" || property == "Value2") return values(*sheet);
        if (property == "Address") return address();
        if (property == "ID") return label(*sheet);
        return failure(Status::UnknownName);
    }

    Answer put(std::string_view property, Arguments arguments) override {
        Sheet* sheet = workbooks().find_sheet(sheet_id_);
        if (!sheet) return failure(Status::Disconnected);
        if (property != "ID") return failure(Status::UnknownName);
        if (arguments.size() != 1) return failure(Status::BadArgumentCount);
        const auto* text = std::get_if<std::string>(&arguments.front());
        if (!text) return failure(Status::TypeMismatch);
        // Checked after the argument, so a wrong type on a block answers TypeMismatch and not
        // Failed.
        if (!is_one_cell()) return failure(Status::Failed);
        // An empty text removes the entry rather than storing it. Reading the label afterwards
        // gives the empty text either way, because a cell without an entry answers that.
        if (text->empty())
            sheet->labels.erase(first().first);
        else
            sheet->labels.insert_or_assign(first().first, *text);
        return automation::Empty();
    }

    // Both tests are needed: "B2,B2" has a first area of one cell but is still two areas, and so
    // does not count as one cell.
    bool is_one_cell() const { return areas_.size() == 1 && first().size() == 1; }

    /// Excel documents the label of a cell, and answers nothing that it documents for a block.
    Answer label(const Sheet& sheet) const {
        if (!is_one_cell()) return failure(Status::Failed);
        const auto found = sheet.labels.find(first().first);
        return found == sheet.labels.end() ? std::string() : found->second;
    }

    Answer call(std::string_view method, Arguments arguments) override {
        Sheet* sheet = workbooks().find_sheet(sheet_id_);
        if (!sheet) return failure(Status::Disconnected);
        if (method == "Find") return find(*sheet, arguments);
        if (method == "Dirty") return mark_dirty(*sheet);
        if (method == "Calculate") return calculate(*sheet);
        return failure(Status::UnknownName);
    }

    /// Outside manual mode Excel calculates what is dirty before Dirty returns; in manual mode Dirty only marks.
    automation::Value mark_dirty(Sheet& sheet) const {
        // Marking comes first, because the recalculation that follows takes up only what is dirty.
        mark(sheet);
        const auto& excel = *application();
        // Semiautomatic counts as automatic here. The callback is tested because calling an empty
        // std::function throws.
        if (excel.calculation != Calculation::Manual && excel.recalculate) excel.recalculate();
        return automation::Empty();
    }

    /// Calculate calculates the range in any mode; in manual mode what reads it is left dirty.
    automation::Value calculate(Sheet& sheet) const {
        mark(sheet);
        const auto& excel = *application();
        if (excel.calculation != Calculation::Manual) {
            if (excel.recalculate) excel.recalculate();
        } else if (excel.calculate_cells) {
            // Passes on only the range's own cells, though mark has also reached the cells that
            // read them.
            excel.calculate_cells(cells(sheet));
        }
        return automation::Empty();
    }

    /// The cells, with what reads them.
    void mark(Sheet& sheet) const {
        for (const Area& area : areas_)
            workbooks().calculator.mark_dirty(sheet, area);
    }

    // Goes area by area in their order, so a cell that lies in two areas comes twice.
    std::vector<Cell*> cells(Sheet& sheet) const {
        std::vector<Cell*> cells;
        for (const Area& area : areas_)
            std::ranges::copy(sheet.cells_in(area), std::back_inserter(cells));
        return cells;
    }

    // Counts a shared cell once for each area that holds it, as cells() does: "A1:A2,A2" has a
    // size of 3. The two must count alike, since has_formula compares their results.
    std::size_t size() const {
        std::size_t size = 0;
        for (const Area& area : areas_)
            size += area.size();
        return size;
    }

    // Rows and columns are those of the first area, while cells are counted over all the areas.
    Answer count() const {
        if (unit_ == Unit::Rows) return first().rows();
        if (unit_ == Unit::Columns) return first().columns();
        if (unit_ == Unit::Areas) return static_cast<std::int32_t>(areas_.size());
        // The answer is a 32-bit integer. A whole sheet of 1,048,576 rows and 16,384 columns has
        // 17,179,869,184 cells, more than the 2,147,483,647 that fit, so the call fails instead of
        // answering a wrapped number.
        if (size() > std::numeric_limits<std::int32_t>::max()) return failure(Status::Failed);
        return static_cast<std::int32_t>(size());
    }

    Answer item(Arguments arguments) const {
        if (unit_ == Unit::Areas) {
            // The index is used as an offset from 0 into `areas_`, with the number of areas as its
            // limit.
            DRAVIK_TRY(const std::int32_t index, index_argument(arguments, 0, areas_.size()));
            return make<RangeObject>(sheet_id_, std::vector{areas_[index]});
        }
        // Row and column are offsets from the top left cell of the first area, limited by that
        // area's size. In B2:C5 the offsets 3 and 1 lead to C5.
        DRAVIK_TRY(const std::int32_t row, index_argument(arguments, 0, first().rows()));
        DRAVIK_TRY(const std::int32_t column, index_argument(arguments, 1, first().columns()));
        return make<RangeObject>(sheet_id_,
                                 std::vector{Area::of({first().first.row + row, first().first.column + column})});
    }

    // Answers true when every cell has a formula, false when none has, and Null for a mixture:
    // three formulas in a range of four cells give Null. Unlike the formulas themselves, this
    // looks at all the areas.
    automation::Value has_formula(Sheet& sheet) const {
        const auto formulas = std::ranges::count_if(cells(sheet), [](const Cell* cell) { return !!cell->formula; });
        if (formulas == 0 || static_cast<std::size_t>(formulas) == size()) return formulas > 0;
        return automation::Null();
    }

    /// Of the first area, as Excel answers a range's property: `of` (position) for one cell, and a grid of them, row by
    /// row, for a block.
    template <class Of>
    Answer answer_of_cells(const Of& of) const {
        // Where Excel would run out of memory.
        if (first().size() > most_cells_answered) return failure(Status::Failed);
        // One cell answers its bare value, not a grid of one row and one column.
        if (first().size() == 1) return of(first().first);
        auto grid = std::make_shared<automation::Grid>();
        grid->rows = first().rows();
        grid->columns = first().columns();
        grid->cells.reserve(first().size());
        // The order of the loops fixes the layout of the grid: the cell at offsets `row` and
        // `column` lands at row * columns + column. For B2:C5 the cell C3 has offsets 1 and 1 and
        // lands at index 3.
        for (std::int32_t row = 0; row < grid->rows; ++row)
            for (std::int32_t column = 0; column < grid->columns; ++column)
                grid->cells.emplace_back(of({first().first.row + row, first().first.column + column}));
        return std::shared_ptr<const automation::Grid>(std::move(grid));
    }

    /// A cell without a formula shows its value as text, and an empty one the empty text.
    Answer formula(Sheet& sheet, ReferenceStyle style) const {
        // `style` affects only how references are written; which cells are read, and in what
        // order, is up to answer_of_cells.
        return answer_of_cells([&](Position position) -> automation::Value {
            const Cell* cell = sheet.find(position);
            // Adds 1 for a cell with a formula and 0 otherwise, so cells that merely show their
            // value do not count.
            application()->formulas_read += cell && cell->formula;
            return cell ? cell->formula_text(style) : std::string();
        });
    }

    /// As Address answers without arguments: "$B$2", or "$B$2:$C$5", of the first area.
    std::string address() const {
        // The row is held from 0, so row 1 and column 1 become "$B$2".
        const auto absolute = [](Position cell) {
            return formatted("${}${}", column_letters(cell.column), cell.row + 1);
        };
        if (first().size() == 1) return absolute(first().first);
        return absolute(first().first) + ':' + absolute(first().last);
    }

    /// An error value arrives as Excel's error variant, which carries nothing that a reader of values takes, and is
    /// null here.
    Answer values(Sheet& sheet) const {
        return answer_of_cells([&](Position position) -> automation::Value {
            const Cell* cell = sheet.find(position);
            // Returns before the counter, so a position where the sheet has no cell does not add
            // to `values_read`. A cell that is there counts whatever its value is.
            if (!cell) return automation::Empty();
            ++application()->values_read;
            return std::visit(
                [](const auto& value) -> automation::Value {
                    using T = std::decay_t<decltype(value)>;
                    // Numbers, truth values and texts pass through unchanged. Whatever is neither
                    // one of these nor an error answers Empty.
                    if constexpr (std::is_same_v<T, double> || std::is_same_v<T, bool> ||
                                  std::is_same_v<T, std::string>)
                        return value;
                    else if constexpr (std::is_same_v<T, CellError>)
                        return automation::Null();
                    else
                        return automation::Empty();
                },
                cell->value);
        });
    }

    /// Find(What, After, LookIn, LookAt, ...): the first cell, by rows, after the cell After or else after the range's
    /// first, and round to the start, whose text holds What, or is What where LookAt is xlWhole, in any case.
    Answer find(Sheet& sheet, Arguments arguments) const {
        // What, After, LookIn and LookAt must all be given, though After may be Omitted. Arguments
        // beyond these four are not looked at.
        if (arguments.size() < 4) return failure(Status::BadArgumentCount);
        const auto* what = std::get_if<std::string>(&arguments[0]);
        const auto* look_in = std::get_if<std::int32_t>(&arguments[2]);
        const auto* look_at = std::get_if<std::int32_t>(&arguments[3]);
        // Each pointer is tested before it is read, so the order of these conditions matters.
        if (!what || !look_in || (*look_in != xlFormulas && *look_in != xlValues) || !look_at ||
            (*look_at != xlPart && *look_at != xlWhole))
            return failure(Status::BadArgument);
        // Without After the search starts behind the first cell, which is therefore the last to be
        // considered.
        Position after = first().first;
        if (!std::holds_alternative<automation::Omitted>(arguments[1])) {
            const auto* object = std::get_if<std::shared_ptr<automation::Object>>(&arguments[1]);
            // An automation object of another kind, such as a worksheet, gives null here and is
            // refused as a type mismatch. So is a range on another sheet.
            const auto* cell = object ? dynamic_cast<const RangeObject*>(object->get()) : nullptr;
            if (!cell || cell->sheet_id() != sheet_id_) return failure(Status::TypeMismatch);
            // Of a larger range given as After, only the top left cell of its first area counts.
            after = cell->first().first;
        }
        const std::string wanted = to_lower(*what);
        // The length is compared first, which spares lowering a text that cannot match.
        const auto matches = [&](std::string_view text) {
            if (*look_at == xlWhole) return text.size() == wanted.size() && to_lower(text) == wanted;
            return text.size() >= wanted.size() && to_lower(text).find(wanted) != std::string::npos;
        };
        // The first after `after`, or else the first of all.
        std::optional<Position> next;
        // The fallback for going round to the start, used only if nothing matches behind `after`.
        // With `after` at A1 and matches in A1 and B3, B3 is found; if A1 alone matches, A1 is
        // found.
        std::optional<Position> first_of_all;
        for (const Cell* cell : cells(sheet)) {
            const Position& place = cell->position;
            // Compares with the best match so far instead of stopping at the first one, so the
            // result does not depend on the order in which the areas list their cells.
            const bool is_next = after < place && (!next || place < *next);
            // Skips a cell that could improve neither result before its text is built, which would
            // be wasted work.
            if (!is_next && first_of_all && *first_of_all < place) continue;
            // Formulas are searched in the reference style that the workbooks are set to, so the
            // same What can match in one style and not in the other.
            const std::string text =
                *look_in == xlFormulas ? cell->formula_text(workbooks().reference_style) : shown_text(cell->value);
            if (!matches(text)) continue;
            // One cell may become both results, so the second test does not depend on the first.
            if (is_next) next = place;
            if (!first_of_all || place < *first_of_all) first_of_all = place;
        }
        const std::optional<Position> found = next ? next : first_of_all;
        // Finding nothing is a successful answer that holds a null object, not a failure.
        return found ? make<RangeObject>(sheet_id_, std::vector{Area::of(*found)}) : ObjectModel::ObjectPointer();
    }

    std::uint64_t sheet_id_;
    /// Never empty.
    std::vector<Area> areas_;
    // Only count and item read this; the other members answer the same whatever the unit.
    Unit unit_;
};

/// "B2" or "$A$1:C3".
std::optional<Area> parse_area(std::string_view text) {
    // Without a colon substr takes the whole text, and the one cell serves as both corners.
    const std::size_t colon = text.find(':');
    const auto first = Position::parse(text.substr(0, colon));
    const auto last = colon == std::string_view::npos ? first : Position::parse(text.substr(colon + 1));
    if (!first || !last) return std::nullopt;
    return Area::of(*first).including(*last);
}

}  // namespace

ObjectModel::ObjectPointer make_range(ExcelObject::Application application, std::uint64_t sheet_id,
                                      std::vector<Area> areas) {
    // Stops an empty list here, before a later call to first() would read from it.
    ensure(!areas.empty(), "a range has an area");
    return std::make_shared<RangeObject>(std::move(application), sheet_id, std::move(areas));
}

ExcelObject::Answer range_at(ExcelObject::Application application, std::uint64_t sheet_id,
                             ExcelObject::Arguments arguments) {
    if (arguments.size() != 1) return Failure<Status>(Status::BadArgumentCount);
    const auto* address = std::get_if<std::string>(&arguments[0]);
    if (!address) return Failure<Status>(Status::BadArgument);
    // An address of 255 characters is still read, and one of 256 fails.
    if (address->empty() || address->size() > longest_address) return Failure<Status>(Status::Failed);
    std::vector<Area> areas;
    // The areas keep the order of the address, and repeated ones stay. A single part that cannot
    // be read fails the whole address, so "A1,?" gives no range at all.
    for (const std::string_view part : split(*address, ',')) {
        const auto area = parse_area(part);
        if (!area) return Failure<Status>(Status::Failed);
        areas.push_back(*area);
    }
    return std::make_shared<RangeObject>(std::move(application), sheet_id, std::move(areas));
}

ExcelObject::Answer union_of(ExcelObject::Application application, ExcelObject::Arguments arguments) {
    // This limit counts omitted arguments too, while the minimum of two further down counts only
    // the ranges given.
    if (arguments.size() > most_united) return Failure<Status>(Status::BadArgumentCount);
    std::vector<const RangeObject*> ranges;
    for (const automation::Value& argument : arguments) {
        if (std::holds_alternative<automation::Omitted>(argument)) continue;
        const auto* object = std::get_if<std::shared_ptr<automation::Object>>(&argument);
        const auto* range = object ? dynamic_cast<const RangeObject*>(object->get()) : nullptr;
        if (!range) return Failure<Status>(Status::TypeMismatch);
        // The plain pointer stays valid because the argument holds the object for the length of
        // the call.
        ranges.push_back(range);
    }
    if (ranges.size() < 2) return Failure<Status>(Status::BadArgumentCount);
    std::vector<Area> areas;
    for (const RangeObject* range : ranges) {
        if (range->sheet_id() != ranges.front()->sheet_id()) return Failure<Status>(Status::Failed);
        // Areas are joined without merging or removing overlaps: the union of A1:B2 and B2 has two
        // areas and a Count of 5.
        areas.insert(areas.end(), range->areas().begin(), range->areas().end());
    }
    return std::make_shared<RangeObject>(std::move(application), ranges.front()->sheet_id(), std::move(areas));
}

}  // namespace dravik::host
