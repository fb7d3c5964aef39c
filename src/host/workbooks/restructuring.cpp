#include "host/workbooks/restructuring.hpp"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace dravik::host {
namespace {

std::string sheet_prefix(const Sheet& sheet) {
    if (Scanner(sheet.name).word() == sheet.name) return sheet.name + '!';
    std::string prefix = "'";
    for (const char c : sheet.name)
        prefix.append(c == '\'' ? 2 : 1, c);
    return prefix + "'!";
}

std::string reference_text(const Reference& reference) {
    if (!reference.sheet) return to_string(CellError::Reference);
    return (reference.names_sheet ? sheet_prefix(*reference.sheet) : "") + a1_text(reference);
}

/// Gives each reference to the sheet to `change`, and rewrites the text of those for which it answers true.
template <class Change>
void change_references(Expression& formula, const Sheet& sheet, Change&& change) {
    std::size_t growth = 0;  // Modulo 2^64, so that it also holds a shrinkage.
    for (auto& step : formula.steps) {
        auto* reference = std::get_if<Reference>(&step);
        if (!reference) continue;
        reference->offset += growth;
        if (reference->sheet != &sheet || !change(*reference)) continue;
        const std::string text = reference_text(*reference);
        formula.text.replace(reference->offset, reference->length, text);
        growth += text.size() - std::exchange(reference->length, text.size());
    }
}

std::vector<Cell*> formulas_of(const Workbook& workbook) {
    std::vector<Cell*> formulas;
    for (const auto& sheet : workbook.sheets)
        for (auto& [position, cell] : sheet->cells)
            if (cell.formula) formulas.push_back(&cell);
    return formulas;
}

/// Points every reference to the sheet at `moved` of its area, which is none for cells that are gone. Answers the
/// formulas that now read more or fewer cells, or with `all` every formula whose references changed.
template <class Move>
std::vector<Cell*> move_references(const Sheet& sheet, Move&& moved, bool all = false) {
    std::vector<Cell*> resized;
    for (Cell* cell : formulas_of(*sheet.workbook)) {
        Calculator::disconnect(*cell);
        change_references(*cell->formula, sheet, [&](Reference& reference) {
            const std::optional<Area> area = moved(reference.area);
            if (area == reference.area) return false;
            if (all || !area || area->size() != reference.area.size()) resized.push_back(cell);
            if (!area) reference.sheet = nullptr;
            reference.area = area.value_or(Area());
            return true;
        });
        Calculator::connect(*cell);
    }
    return resized;
}

/// Lines that appear at `first`, or with a negative count vanish from there.
struct Shift {
    std::int32_t Position::*coordinate;
    std::int32_t limit;
    std::int32_t first;
    std::int32_t count;

    static Shift of(const Band& band, std::int32_t sign) {
        const bool rows = band.axis == Band::Axis::Rows;
        return {rows ? &Position::row : &Position::column, rows ? sheet_rows : sheet_columns, band.first,
                sign * band.count};
    }

    bool spans_all(const Area& area) const { return area.first.*coordinate == 0 && area.last.*coordinate == limit - 1; }

    std::optional<Area> operator()(Area area) const {
        std::int32_t& low = area.first.*coordinate;
        std::int32_t& high = area.last.*coordinate;
        // Whole columns stay whole as rows come and go, and so do whole rows.
        if (spans_all(area)) return area;
        if (low >= first) low = std::max(first, low + count);
        if (high >= first) high = std::clamp(high + count, first - 1, limit - 1);
        if (low > high) return std::nullopt;
        return area;
    }
};

void shift_cells(Calculator& calculator, Sheet& sheet, const Shift& shift) {
    // An array moves with its formula where lines come and go beside it, and spills again where they cut through it;
    // one that cannot spill goes on wanting as many cells.
    std::vector<std::pair<Cell*, bool>> arrays;
    for (Cell* cell : formulas_of(*sheet.workbook)) {
        if (cell->sheet != &sheet || !cell->spill) continue;
        const std::optional<Area> moved = shift(*cell->spill);
        const bool cut_through = !moved || moved->size() != cell->spill->size();
        if (cut_through && !cell->is_blocked)
            calculator.withdraw_spill(*cell);
        else
            arrays.emplace_back(cell, cut_through);
    }

    decltype(sheet.cells) moved;
    while (!sheet.cells.empty()) {
        auto node = sheet.cells.extract(sheet.cells.begin());
        node.key() = node.mapped().position = shift(Area::of(node.key())).value().first;
        moved.insert(std::move(node));
    }
    sheet.cells = std::move(moved);
    std::vector<Cell*> cut_through_blocked;
    for (const auto& [anchor, cut_through] : arrays) {
        const Area area = Area::of(anchor->position, anchor->spill->rows(), anchor->spill->columns());
        if (!anchor->is_blocked) {
            anchor->spill = area;
            continue;
        }
        Calculator::move_blocked_spill(*anchor, area);
        if (cut_through) cut_through_blocked.push_back(anchor);
    }
    sheet.forget_used_area();
    decltype(sheet.hidden) hidden;
    for (const Position position : sheet.hidden)
        if (const std::optional<Area> shifted = shift(Area::of(position))) hidden.insert(shifted->first);
    sheet.hidden = std::move(hidden);
    decltype(sheet.labels) labels;
    for (auto& [position, label] : sheet.labels)
        if (const std::optional<Area> shifted = shift(Area::of(position))) labels.emplace(shifted->first, label);
    sheet.labels = std::move(labels);
    for (Cell* cell : move_references(sheet, shift))
        calculator.mark_dirty(*cell);
    // Whole columns keep their area while their cells move within it.
    for (Cell* cell : formulas_of(*sheet.workbook))
        for (const auto& step : cell->formula->steps)
            if (const auto* reference = std::get_if<Reference>(&step);
                reference && reference->sheet == &sheet && shift.spans_all(reference->area)) {
                calculator.mark_dirty(*cell);
                break;
            }
    // Once every formula reads where it now stands, so that what reads a formula marked dirty is marked too.
    calculator.mark_unblocked(std::move(cut_through_blocked));
}

}  // namespace

Area Band::area() const {
    return axis == Axis::Rows ? Area::of({first, 0}, count, sheet_columns) : Area::of({0, first}, sheet_rows, count);
}

Result<> insert_band(Calculator& calculator, Sheet& sheet, const Band& band) {
    const Shift shift = Shift::of(band, +1);
    if (!shift(Area::of(sheet.used_area().last))) return fail::invalid_value("cells would be pushed off the sheet");
    shift_cells(calculator, sheet, shift);
    return {};
}

void delete_band(Calculator& calculator, Sheet& sheet, const Band& band) {
    calculator.clear(sheet, band.area());
    shift_cells(calculator, sheet, Shift::of(band, -1));
}

Result<std::vector<Band>> ordered_bands(std::vector<Band> bands) {
    std::ranges::sort(bands, {}, &Band::first);
    for (std::size_t i = 1; i < bands.size(); ++i)
        if (bands[i].axis != bands[0].axis || bands[i].first < bands[i - 1].first + bands[i - 1].count)
            return fail::invalid_value("the areas overlap, and Excel cannot change an overlapping selection");
    return bands;
}

// From the last band to the first, each lies where it did before the change.
Result<> insert_bands(Calculator& calculator, Sheet& sheet, std::span<const Band> ordered) {
    std::optional<Area> last = Area::of(sheet.used_area().last);
    for (auto band = ordered.rbegin(); band != ordered.rend() && last; ++band)
        last = Shift::of(*band, +1)(*last);
    if (!last) return fail::invalid_value("cells would be pushed off the sheet");
    for (auto band = ordered.rbegin(); band != ordered.rend(); ++band)
        DRAVIK_CHECK(insert_band(calculator, sheet, *band));
    return {};
}

void delete_bands(Calculator& calculator, Sheet& sheet, std::span<const Band> ordered) {
    for (auto band = ordered.rbegin(); band != ordered.rend(); ++band)
        delete_band(calculator, sheet, *band);
}

Result<> move_cells(Calculator& calculator, Sheet& sheet, const Area& from, Position to) {
    const Area target = Area::of(to, from.rows(), from.columns());
    if (!target.last.is_on_sheet()) return fail::invalid_value("the cells would leave the sheet");
    const std::int32_t down = to.row - from.first.row;
    const std::int32_t across = to.column - from.first.column;
    const auto moved = [&](Position position) { return Position{position.row + down, position.column + across}; };

    // A piece of a spill is not a cell of its own: it goes with its formula, which spills again where it lands.
    struct Content {
        Position position;
        Value value;
        std::optional<Expression> formula;
    };
    std::vector<Content> contents;
    std::vector<std::pair<Position, std::string>> labels;
    for (const auto& [position, label] : sheet.labels)
        if (from.contains(position)) labels.emplace_back(moved(position), label);
    for (const Cell* cell : sheet.cells_in(from)) {
        if (cell->anchor) continue;
        contents.push_back(
            {moved(cell->position), cell->value, cell->formula ? std::optional(*cell->formula) : std::nullopt});
    }
    calculator.clear(sheet, from);
    calculator.clear(sheet, target);
    // The marks go with the cells, as their formats do.
    std::vector<Position> hidden;
    std::erase_if(sheet.hidden, [&](Position position) {
        if (from.contains(position)) hidden.push_back(moved(position));
        return from.contains(position) || target.contains(position);
    });
    sheet.hidden.insert(hidden.begin(), hidden.end());
    sheet.labels.insert(labels.begin(), labels.end());
    for (Content& content : contents) {
        if (content.formula) {
            calculator.set_formula(sheet, content.position, *std::move(content.formula));
            // As in Excel, a moved formula shows what it showed until it is calculated where it lands.
            sheet.at(content.position).value = std::move(content.value);
        } else {
            calculator.set_constant(sheet, content.position, std::move(content.value));
        }
    }

    const auto lies_within = [](const Area& inner, const Area& outer) {
        return outer.contains(inner.first) && outer.contains(inner.last);
    };
    const auto follow = [&](const Area& area) -> std::optional<Area> {
        if (lies_within(area, from)) return Area{moved(area.first), moved(area.last)};
        if (lies_within(area, target)) return std::nullopt;
        return area;
    };
    // What lands may not be what was read: a piece of a spill stays with its formula, and one that stood where the
    // cells land stays there.
    for (Cell* cell : move_references(sheet, follow, true))
        calculator.mark_dirty(*cell);
    return {};
}

void copy_cells(Calculator& calculator, const Sheet& source, Sheet& copy) {
    copy.is_protected = source.is_protected;
    copy.hidden = source.hidden;
    for (const auto& [position, cell] : source.cells) {
        if (cell.anchor) continue;
        if (!cell.formula) {
            calculator.set_constant(copy, position, cell.value);
            continue;
        }
        Expression formula = *cell.formula;
        change_references(formula, source, [&](Reference& reference) {
            reference.sheet = &copy;
            return reference.names_sheet;
        });
        calculator.set_formula(copy, position, std::move(formula));
    }
}

void rename_sheet(Sheet& sheet, std::string name) {
    sheet.name = std::move(name);
    for (Cell* cell : formulas_of(*sheet.workbook))
        change_references(*cell->formula, sheet, [](const Reference& reference) { return reference.names_sheet; });
}

void delete_sheet(Calculator& calculator, Sheet& sheet) {
    calculator.clear(sheet, Area::whole_sheet());
    for (Cell* cell : move_references(sheet, [](const Area&) { return std::optional<Area>(); }))
        calculator.mark_dirty(*cell);
    Workbook& workbook = *sheet.workbook;
    const bool was_active = workbook.active_sheet == &sheet;
    std::erase_if(workbook.sheets, [&](const auto& candidate) { return candidate.get() == &sheet; });
    if (was_active) workbook.active_sheet = workbook.sheets.front().get();
}

}  // namespace dravik::host
