/*
 * Carries out edits to cells and changes to sheets and workbooks, then raises the events that the
 * add-in would hear. An edit passes its checks first, then changes the sheet through the
 * calculator, then raises SheetChange, so one that a check refuses raises nothing. The overloads
 * that take text parse it against the active sheet and hand the result to the typed ones. Closing
 * and deleting announce themselves while the objects still exist, note the identities, and tell
 * the desktop once the objects are gone.
 */
#include <span>
#include <utility>
#include <vector>

#include "dravik/core/fault.hpp"
#include "dravik/core/utf16.hpp"
#include "host/excel.hpp"

namespace dravik::host {
namespace {

using automation::Event;

// The length counts UTF-16 units, not bytes. An apostrophe is refused at either end but may stand
// inside: "It's" passes, "'Data" does not.
Result<> check_sheet_name(std::string_view name) {
    constexpr std::size_t longest = 31;
    if (name.empty() || utf16_length(name) > longest || name.find_first_of("[]:*?/\\") != std::string_view::npos ||
        name.starts_with('\'') || name.ends_with('\''))
        return fail::invalid_value("'{}' cannot name a sheet", name);
    return {};
}

Result<> check_workbook_name(std::string_view name) {
    constexpr std::size_t longest = 255;
    if (name.empty() || utf16_length(name) > longest) return fail::invalid_value("'{}' cannot name a workbook", name);
    return {};
}

// The steps are a flat list in which a nested call is a step of its own, so one pass covers calls
// at any depth. A function without a limit takes any number of arguments.
Result<> check_argument_counts(const Expression& expression, const Functions& functions) {
    for (const auto& step : expression.steps) {
        const auto* call = std::get_if<Call>(&step);
        if (const auto limit = call ? functions.argument_limit(call->function) : std::nullopt;
            limit && call->argument_count > *limit)
            return fail::invalid_value("{} takes at most {} arguments", call->function, *limit);
    }
    return {};
}

Result<> check_unprotected(const Sheet& sheet) {
    if (sheet.is_protected)
        return fail::invalid_value("the cells are on the protected sheet {}; unprotect it to change them", sheet.name);
    return {};
}

// A parser stops at the first thing it cannot use, so without the check for the end "1+2)" would
// pass as "1+2".
template <class Parsed>
Result<Parsed> parse_whole(std::string_view text, const Names& names, Result<Parsed> (*parse)(Scanner&, const Names&)) {
    Scanner scanner(text);
    DRAVIK_TRY(Parsed parsed, parse(scanner, names));
    DRAVIK_CHECK(scanner.require_end());
    return parsed;
}

}  // namespace

Result<> Excel::enter(Sheet& target, Position position, Expression expression) {
    DRAVIK_CHECK(check_unprotected(target));
    Area area = Area::of(position);
    // A lone constant is stored as values, not as a formula. An array of 2 rows and 3 columns
    // entered at B2 fills B2:D3.
    if (const Operand* constant = expression.only<Operand>()) {
        Grid block = to_grid(*constant);
        area = Area::of(position, block.rows, block.columns);
        // Tested before the first cell is written, so an array that does not fit leaves the sheet
        // as it was.
        if (!area.last.is_on_sheet()) return fail::invalid_value("the array does not fit on the sheet");
        auto next = block.values.begin();
        // The area is visited row by row, which must be the order of the grid's values, and the
        // grid must hold one value for each cell.
        area.for_each([&](Position cell) { workbooks_.calculator.set_constant(target, cell, std::move(*next++)); });
    } else {
        DRAVIK_CHECK(check_argument_counts(expression, functions_));
        workbooks_.calculator.set_formula(target, position, std::move(expression));
    }
    // The event goes out before any calculation, so in a macro the add-in hears of the edit before
    // the cells are recalculated.
    raise_change(target, area);
    return calculate_edit_in_macro();
}

Result<> Excel::clear(Sheet& target, const Area& area) {
    DRAVIK_CHECK(check_unprotected(target));
    workbooks_.calculator.clear(target, area);
    raise_change(target, area);
    return calculate_edit_in_macro();
}

Result<> Excel::calculate_edit_in_macro() {
    // Outside a macro an edit waits for the next statement that calculates, as a user's for the Enter key; a macro's
    // is calculated as it is made, in automatic mode, before the macro's next statement.
    if (!runs_macro() || calculation() != Calculation::Automatic) return {};
    return calculate();
}

Result<> Excel::insert(const Band& band) {
    return insert(std::vector{band});
}

Result<> Excel::remove(const Band& band) {
    return remove(std::vector{band});
}

Result<> Excel::insert(std::vector<Band> bands) {
    DRAVIK_CHECK(check_unprotected(sheet()));
    // The shifts below add up from band to band, so the bands must be in ascending order.
    DRAVIK_TRY(const std::vector<Band> ordered, ordered_bands(std::move(bands)));
    DRAVIK_CHECK(insert_bands(workbooks_.calculator, sheet(), ordered));
    std::vector<Area> inserted;
    // A band is given where it lay before the insertion but reported where its lines now are. With
    // one line inserted at 2 and one at 6, the first stays at 2 and the second is reported at 6 +
    // 1 = 7.
    std::int32_t lines_before = 0;
    for (const Band& band : ordered) {
        inserted.push_back(Band{band.axis, band.first + lines_before, band.count}.area());
        lines_before += band.count;
    }
    raise_change(sheet(), std::move(inserted));
    return {};
}

Result<> Excel::remove(std::vector<Band> bands) {
    DRAVIK_CHECK(check_unprotected(sheet()));
    DRAVIK_TRY(const std::vector<Band> ordered, ordered_bands(std::move(bands)));
    delete_bands(workbooks_.calculator, sheet(), ordered);
    std::vector<Area> deleted;
    // No shift is added here, unlike in `insert`: deleted lines are reported by their old
    // positions.
    for (const Band& band : ordered)
        deleted.push_back(band.area());
    raise_change(sheet(), std::move(deleted));
    return {};
}

Result<> Excel::move(Sheet& target, const Area& from, Position to, std::optional<MoveOrder> order) {
    DRAVIK_CHECK(check_unprotected(target));
    DRAVIK_CHECK(move_cells(workbooks_.calculator, target, from, to));
    // The pasted area takes its size from the cut one: A1:B2 moved to D5 gives D5:E6. Both events
    // follow the finished move, whichever comes first.
    const Area pasted = Area::of(to, from.rows(), from.columns());
    const bool cut_first = order.value_or(move_order) == MoveOrder::CutFirst;
    raise_change(target, cut_first ? from : pasted);
    raise_change(target, cut_first ? pasted : from);
    return {};
}

Result<> Excel::hide_formulas(Sheet& target, const Area& area) {
    DRAVIK_CHECK(check_unprotected(target));
    // Hiding is recorded cell by cell, so the work grows with the area. It has to come before the
    // sheet is protected, for protection refuses it.
    area.for_each([&](Position position) { target.hidden.insert(position); });
    return {};
}

void Excel::raise_change(const Sheet& target, const Area& area) {
    raise_change(target, std::vector{area});
}

void Excel::raise_change(const Sheet& target, std::vector<Area> areas) {
    // Several areas travel as one range object, which is what keeps a change to many bands down to
    // a single event.
    raise(Event::SheetChange, {objects_.object_for(target), objects_.object_for(target, std::move(areas))});
}

Result<> Excel::activate_workbook(std::string_view name) {
    DRAVIK_CHECK(check_workbook_name(name));
    Workbook* found = workbooks_.find(name);
    // The exchange makes the found workbook active and yields the former one, so activating the
    // workbook that is active already raises nothing. A new one gets its events from
    // `add_workbook`.
    if (!found)
        add_workbook(std::string(name));
    else if (std::exchange(workbooks_.active, found) != found)
        raise(Event::WorkbookActivate, {objects_.object_for(*found)});
    return {};
}

void Excel::add_workbook(std::string name) {
    const Workbook& added = workbooks_.add(std::move(name));
    raise(Event::NewWorkbook, {objects_.object_for(added)});
    raise(Event::WorkbookActivate, {objects_.object_for(added)});
}

Result<> Excel::activate_sheet(std::string_view name) {
    DRAVIK_CHECK(check_sheet_name(name));
    Sheet* found = workbook().find_sheet(name);
    // The workbook keeps the sheet by its address, so the sheet must stay where it is in memory
    // while it is active.
    workbook().active_sheet = found ? found : &workbooks_.add_sheet(workbook(), std::string(name));
    return {};
}

Result<> Excel::rename_sheet(std::string_view name) {
    DRAVIK_CHECK(check_sheet_name(name));
    // The name may find the active sheet itself, and that is no clash.
    if (const Sheet* other = workbook().find_sheet(name); other && other != &sheet())
        return fail::invalid_value("a sheet is named {} already", name);
    host::rename_sheet(sheet(), std::string(name));
    return {};
}

Result<> Excel::copy_sheet(std::string_view name) {
    DRAVIK_CHECK(check_sheet_name(name));
    if (workbook().find_sheet(name)) return fail::invalid_value("a sheet is named {} already", name);
    Sheet& copy = workbooks_.add_sheet(workbook(), std::string(name));
    copy_cells(workbooks_.calculator, sheet(), copy);
    // Only now, since the source of the copy is read as the active sheet.
    workbook().active_sheet = &copy;
    return {};
}

Result<> Excel::delete_sheet() {
    if (workbook().sheets.size() == 1) return fail::invalid_value("a workbook's only sheet cannot be deleted");
    raise(Event::SheetBeforeDelete, {objects_.object_for(sheet())});
    // Taken before the deletion, after which there is no sheet left to ask.
    const automation::Identity deleted = ObjectModel::identity_of(sheet());
    host::delete_sheet(workbooks_.calculator, sheet());
    desktop_->objects_gone(std::span(&deleted, 1));
    return {};
}

Result<> Excel::save_as(std::string_view name) {
    DRAVIK_CHECK(check_workbook_name(name));
    if (const Workbook* other = workbooks_.find(name); other && other != &workbook())
        return fail::invalid_value("a workbook named {} is open", name);
    workbook().name = name;
    return {};
}

// Raises the event that precedes closing and stops there, so the workbook stays open as it does
// when a user thinks better of it.
void Excel::cancel_close() {
    raise(Event::WorkbookBeforeClose, {objects_.object_for(workbook()), false});
}

void Excel::close_workbook() {
    raise(Event::WorkbookBeforeClose, {objects_.object_for(workbook()), false});
    // Collected before closing for the same reason as in `delete_sheet`: the identities come from
    // objects that are about to go.
    const std::vector<automation::Identity> closed = ObjectModel::identities_of(workbook());
    workbooks_.close(workbook());
    desktop_->objects_gone(closed);
    // `workbook()` dereferences the active workbook, so there must be one at all times. Closing
    // the last one therefore opens a new Book1.
    if (workbooks_.active)
        raise(Event::WorkbookActivate, {objects_.object_for(workbook())});
    else
        add_workbook("Book1");
}

void Excel::reopen_workbook() {
    raise(Event::WorkbookBeforeClose, {objects_.object_for(workbook()), false});
    const std::vector<automation::Identity> closed = ObjectModel::identities_of(workbook());
    workbooks_.reopen(workbook());
    // The old objects are reported gone before WorkbookOpen hands out objects for the reopened
    // workbook.
    desktop_->objects_gone(closed);
    raise(Event::WorkbookOpen, {objects_.object_for(workbook())});
    raise(Event::WorkbookActivate, {objects_.object_for(workbook())});
}

Names Excel::names() const {
    // The sheet is fixed when this is called, while the lookup uses whichever workbook is active
    // when it runs. Use the result at once and do not keep it past a change of sheet or workbook.
    return {&sheet(), [this](std::string_view name) { return workbook().find_sheet(name); }};
}

Result<> Excel::enter(std::string_view cell, std::string_view expression) {
    DRAVIK_TRY(const Reference target, parse_whole(cell, names(), parse_reference));
    // Unqualified references belong to the sheet of the target, not to the active one: in a
    // formula entered at "Data!B2", "A1" means Data!A1. If the target is a range, its first corner
    // receives the formula.
    DRAVIK_TRY(Expression parsed, parse_whole(expression, {target.sheet, names().find_sheet}, parse_expression));
    return enter(*target.sheet, target.area.first, std::move(parsed));
}

Result<> Excel::enter(std::initializer_list<std::pair<std::string_view, std::string_view>> formulas) {
    for (const auto& [cell, expression] : formulas)
        DRAVIK_CHECK(enter(cell, expression));
    return {};
}

Result<> Excel::clear(std::string_view range) {
    DRAVIK_TRY(const Reference target, parse_whole(range, names(), parse_reference));
    return clear(*target.sheet, target.area);
}

Result<Operand> Excel::evaluate(std::string_view expression) {
    DRAVIK_TRY(const Expression parsed, parse_whole(expression, names(), parse_expression));
    return evaluate(parsed);
}

Value Excel::value(std::string_view expression) {
    const Result<Operand> result = evaluate(expression);
    ensure(result.has_value(), "the expression cannot be read");
    return first_value(*result);
}

}  // namespace dravik::host
