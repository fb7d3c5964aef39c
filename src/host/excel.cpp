/*
 * Plays the part of Excel for an add-in: it loads the library, calls its entry points, sends timer
 * messages and events, calculates cells and reports what the add-in leaves behind. Entry points,
 * messages and formulas each run within a `Callbacks::Scope` that tells what kind of call is under
 * way. Every calculation done here ends in `calculate_with`, whether a statement asked for it or a
 * change set it off. Flags held by `ScopedValue` keep one calculation from starting inside another
 * and settle which of them owns the clock that the timeout is measured by.
 */
#include "host/excel.hpp"

#include <algorithm>
#include <chrono>
#include <set>
#include <utility>

#include "dravik/core/scoped_value.hpp"
#include "host/workbooks/evaluation.hpp"

namespace dravik::host {
namespace {

using automation::Event;
using companion::Companion;
using Kind = Callbacks::Context::Kind;

}  // namespace

Excel::Excel() {
    take_violations();  // Any that are left were against an earlier Excel.
    workbooks_.add("Book1");
    // These functions hold `this`, so the object must stay at its address for as long as they can
    // be called.
    objects_.state().recalculate = [this] { calculate_at_once([this] { return recalculate(); }); };
    objects_.state().calculate_cells = [this](std::vector<Cell*> cells) {
        calculate_at_once([&] { return calculate_cells(std::move(cells)); });
    };
    objects_.state().in_worksheet_call = [this] { return callbacks_.in_worksheet_call(); };
}

Excel::~Excel() {
    unload();
}

Result<> Excel::load(const Library& library, bool with_companion) {
    if (open_addin(library) != 1) {
        // The text of the last error box is the best account of why opening failed, so it becomes
        // the error.
        const auto& boxes = desktop_->error_boxes;
        return fail::unexpected("{}", boxes.empty() ? "xlAutoOpen failed" : boxes.back().text);
    }
    set_companion(with_companion);
    tick();
    tick();
    return {};
}

void Excel::unload() {
    // The destructor unloads as well, so a second call must do nothing: it would run `xlAutoClose`
    // again and report the same remains twice.
    if (!addin_is_open_) return;
    close_addin();
    const auto require_none = [](std::size_t count, std::string_view what) {
        if (count > 0) report_violation(formatted("after closing, the add-in has left {}: {}", what, count));
    };
    // The counts mean something only now, after `xlAutoClose` has had its chance to release
    // everything.
    require_none(callbacks_.lent_count(), "values without xlFree");
    require_none(objects_.reference_count(), "automation references and event connections");
    require_none(functions_.registrations().size(), "functions registered");
    require_none(functions_.names().size(), "names defined");
    require_none(desktop_->has_timer(), "timers running");
}

int Excel::open_addin(const Library& library) {
    // Set first, because the entry point is looked up in it.
    callbacks_.library = library;
    exports_ = companion::Exports::find([&](const char* name) { return library.find(name); });
    const int answer = run_entry_point("xlAutoOpen");
    // An add-in that is already open stays so, whatever a repeated `xlAutoOpen` answers.
    addin_is_open_ = addin_is_open_ || answer == 1;
    return answer;
}

int Excel::close_addin() {
    // The companion is let go while the add-in is still open, since it was attached through the
    // add-in's exports.
    set_companion(false);
    addin_is_open_ = false;
    return run_entry_point("xlAutoClose");
}

int Excel::run_entry_point(const char* name) {
    const auto entry_point = reinterpret_cast<int (*)()>(callbacks_.library ? callbacks_.library->find(name) : nullptr);
    const Callbacks::Scope scope(callbacks_, {Kind::Command});
    const Callbacks::Entry entry;
    // An absent library or function answers 0, which for `xlAutoOpen` counts as failure.
    return entry_point ? entry_point() : 0;
}

void Excel::set_companion(bool attached) {
    if (attached == (companion_ != nullptr)) return;
    companion_ = attached ? Companion::attach(exports_, *this) : nullptr;
    const auto body = [this](std::span<const Operand> arguments) { return subscribe(arguments); };
    // `subscribe` uses the companion without a check, so it is the function's body only while one
    // is attached.
    functions_.define(Companion::subscribe_function, companion_ ? Functions::Body(body) : nullptr);
}

Operand Excel::subscribe(std::span<const Operand> arguments) {
    Cell* cell = callbacks_.calling_cell();
    // Takes exactly one argument, whose first value must be text, and only from a cell. Anything
    // else gives the error value.
    const auto* topic = arguments.size() == 1 ? std::get_if<std::string>(&first_value(arguments.front())) : nullptr;
    if (!cell || !topic) return Value(CellError::Value);
    workbooks_.calculator.topics().subscribe(*cell, *topic);
    return Value(companion_->counter_of(*topic));
}

void Excel::tick() {
    // No timer message gets through while a macro runs.
    if (runs_macro_) return;
    const Callbacks::Scope scope(callbacks_, {Kind::Message});
    const auto start = std::chrono::steady_clock::now();
    desktop_->tick();
    longest_timer_message = std::max(
        longest_timer_message, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start));
}

void Excel::raise(Event event, const std::vector<automation::Value>& arguments) {
    const Callbacks::Scope scope(callbacks_, {Kind::Message});
    objects_.raise(event, arguments);
}

void Excel::mark_all_dirty() {
    for (const auto& open : workbooks_.all())
        for (const auto& each : open->sheets)
            workbooks_.calculator.mark_dirty(*each, Area::whole_sheet());
}

void Excel::set_calculation(Calculation mode) {
    // The new mode is in place before the recalculation starts. Only leaving manual mode sets one
    // off, to catch up on cells that became dirty in the meantime.
    const bool was_manual = std::exchange(objects_.state().calculation, mode) == Calculation::Manual;
    if (was_manual && mode != Calculation::Manual) objects_.state().recalculate();
}

Result<> Excel::calculate() {
    if (!companion_ || runs_macro_) return calculate_without_pulse();
    // Set before the tick in `begin_calculation`: a calculation which that tick sets off then
    // shares this clock and does not restart it.
    const ScopedValue calculating(calculation_asked_, true);
    begin_calculation();
    DRAVIK_CHECK(companion_->come_to_rest());
    // Excel's timer goes on ticking once the calculation is done: a pass that found it busy before has its turn.
    tick();
    return companion_->come_to_rest();
}

// Unlike `calculate`, this does not wait for the companion to come to rest.
Result<> Excel::start_calculation() {
    if (!companion_ || runs_macro_) return calculate_without_pulse();
    const ScopedValue calculating(calculation_asked_, true);
    begin_calculation();
    return companion_->start();
}

Result<> Excel::calculate_without_pulse() {
    const ScopedValue calculating(calculation_asked_, true);
    begin_calculation();
    if (!recalculate()) return fail::evaluation("the time ran out");
    return {};
}

void Excel::begin_calculation() {
    // The clock starts before the tick, so the timer's work counts towards the timeout.
    calculation_start_ = std::chrono::steady_clock::now();
    tick();
}

Operand Excel::evaluate(const Expression& expression) {
    return evaluate_in({Kind::Command}, expression);
}

Operand Excel::evaluate_in(Callbacks::Context context, const Expression& expression) {
    const Callbacks::Scope scope(callbacks_, context);
    return host::evaluate(expression, [this](const std::string& function, std::span<const Operand> arguments) {
        return functions_.call(function, arguments);
    });
}

void Excel::calculate_at_once(const std::function<bool()>& calculation) {
    // Cells marked while the calculator runs, or while it is about to run again, are taken up by it.
    if (objects_.state().is_calculating || at_once_under_way_ || workbooks_.calculator.dirty_count() == 0) return;
    // Stays set through the events at the end, when `is_calculating` is already false, so that a
    // handler's changes do not start a calculation within this one. `recalculate` picks them up in
    // its next round.
    const ScopedValue at_once(at_once_under_way_, true);
    // Outside a calculation that a statement asked for, the time is this calculation's own.
    if (!calculation_asked_) calculation_start_ = std::chrono::steady_clock::now();
    ++calculations_at_once_;
    calculation();
}

bool Excel::recalculate() {
    // The add-in may mark cells dirty in answer to an event.
    while (workbooks_.calculator.dirty_count() > 0)
        if (!calculate_with([&](const Calculator::Evaluator& evaluate) {
                // When the time runs out, the rounds stop and the remaining dirty cells are left
                // as they are.
                return workbooks_.calculator.calculate(evaluate, [this] { return has_time_left(); });
            }))
            return false;
    return true;
}

bool Excel::calculate_cells(std::vector<Cell*> cells) {
    return calculate_with([&](const Calculator::Evaluator& evaluate) {
        return workbooks_.calculator.calculate_cells(std::move(cells), evaluate, [this] { return has_time_left(); });
    });
}

bool Excel::calculate_with(const std::function<bool(const Calculator::Evaluator&)>& calculation) {
    std::set<std::uint64_t> calculated_sheets;
    const auto evaluate_cell = [&](Cell& cell) {
        // Being a set, it yields one event for each sheet, however many of its cells were
        // calculated.
        calculated_sheets.insert(cell.sheet->id);
        return evaluate_in({Kind::Worksheet, &cell}, *cell.formula);
    };
    {
        // The inner block clears the flag before the events are raised, so that handlers find the
        // calculation done. One that was cut short raises none.
        const ScopedValue calculating(objects_.state().is_calculating, true);
        if (!calculation(evaluate_cell)) return false;
    }
    for (const std::uint64_t id : calculated_sheets)
        if (const Sheet* sheet = workbooks_.find_sheet(id)) raise(Event::SheetCalculate, {objects_.object_for(*sheet)});
    raise(Event::AfterCalculate, {});
    return true;
}

// The answer tells whether any cell subscribes to the topic, and so whether anything was marked.
bool Excel::refresh_topic(const std::string& topic) {
    const std::vector<Cell*> subscribers = workbooks_.calculator.topics().subscribers(topic);
    for (Cell* cell : subscribers)
        workbooks_.calculator.mark_dirty(*cell);
    return !subscribers.empty();
}

void Excel::refresh_cell(std::uint64_t sheet_id, std::int32_t row, std::int32_t column) {
    // An id that matches no sheet is ignored.
    if (Sheet* target = workbooks_.find_sheet(sheet_id))
        workbooks_.calculator.mark_dirty(*target, Area::of({row, column}));
}

std::vector<std::string> Excel::take_abandoned_topics() {
    return workbooks_.calculator.topics().take_abandoned();
}

// The calculator calls this as it goes along, which also makes it the place to report progress.
// The report is made even when the time is up, and a time equal to the timeout counts as up.
bool Excel::has_time_left() {
    const std::chrono::duration<double> taken = std::chrono::steady_clock::now() - calculation_start_;
    if (on_progress) on_progress(taken);
    return taken < timeout;
}

}  // namespace dravik::host
