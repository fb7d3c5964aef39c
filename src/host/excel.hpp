#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "companion/companion.hpp"
#include "host/hosting/callbacks.hpp"
#include "host/hosting/desktop.hpp"
#include "host/hosting/functions.hpp"
#include "host/hosting/object_model.hpp"
#include "host/hosting/violations.hpp"
#include "host/workbooks/restructuring.hpp"
#include "host/workbooks/workbooks.hpp"

namespace dravik::host {

/// The stand-in for Excel: what a user can do, each with the events that Excel would raise. It starts with Book1 and
/// Sheet1 and no add-in. There is one at a time, and its thread is the main thread.
class Excel final : private companion::Spreadsheet {
public:
    Excel();
    ~Excel();

    /// Opens the add-in, attaches the companion if there is an engine to attach to, and lets the timer tick twice.
    Result<> load(const Library& library, bool with_companion = true);

    /// Detaches the companion and closes the add-in. Whatever it then still holds is a violation.
    void unload();

    /// `xlAutoOpen` and `xlAutoClose` alone, with their answers.
    int open_addin(const Library& library);
    int close_addin();

    void set_companion(bool attached);

    /// Edits calculate nothing, but inside a macro in automatic mode, where Excel calculates each as it is made. An
    /// array constant fills a block; a call with too many arguments is refused. A protected sheet refuses every edit,
    /// for all its cells are locked.
    Result<> enter(Sheet& sheet, Position position, Expression expression);
    Result<> clear(Sheet& sheet, const Area& area);
    Result<> insert(const Band& band);
    Result<> remove(const Band& band);
    /// In several areas of one axis at once, as `Range("3:3,7:7").Insert` and `Delete` do, each where it lies before
    /// the change, with one change event for all: of the lines inserted where they now are, or of those deleted where
    /// they were. Fails for areas that overlap.
    Result<> insert(std::vector<Band> bands);
    Result<> remove(std::vector<Band> bands);

    /// The order of a cut and paste's two change events, which Excel does not document.
    enum class MoveOrder { CutFirst, PasteFirst };

    /// Cut and paste within a sheet, with a change event for where the cells were and one for where they went, in the
    /// order given or else in `move_order`.
    Result<> move(Sheet& sheet, const Area& from, Position to, std::optional<MoveOrder> order = std::nullopt);

    /// Format Cells, Protection, Hidden: once the sheet is protected, Excel shows none of their formulas. No event.
    Result<> hide_formulas(Sheet& sheet, const Area& area);

    /// These two make what does not exist.
    Result<> activate_workbook(std::string_view name);
    Result<> activate_sheet(std::string_view name);

    /// All of these act on the active sheet or workbook.
    Result<> rename_sheet(std::string_view name);
    /// Review, Protect Sheet, without a password; no event tells the add-in.
    void protect_sheet(bool is_protected) { sheet().is_protected = is_protected; }
    /// The copy becomes the active sheet, as in Excel, and raises no event.
    Result<> copy_sheet(std::string_view name);
    Result<> delete_sheet();
    Result<> save_as(std::string_view name);
    void close_workbook();
    void cancel_close();
    void reopen_workbook();

    /// Lets the add-in's timer fire, unless a macro runs.
    void tick();
    void mark_all_dirty();

    /// A macro runs from `begin_macro` to `end_macro`. Excel delivers no message while one runs, so the add-in's timer
    /// does not fire and the companion delivers nothing: each calculation is Excel's alone, one recalculation of what
    /// is dirty, and the timer's pass comes after the macro, at the next calculation asked for outside one.
    void begin_macro() { runs_macro_ = true; }
    void end_macro() { runs_macro_ = false; }
    bool runs_macro() const { return runs_macro_; }

    /// Application.Calculation. Outside manual mode a range's Dirty or Calculate recalculates before it returns, and
    /// so does leaving manual mode. An edit by itself waits for the next calculation, but a macro's in automatic mode.
    void set_calculation(Calculation mode);
    Calculation calculation() { return objects_.state().calculation; }

    /// Application.EnableEvents, as a macro sets it: while off, the add-in hears of no edit, calculation or workbook.
    void enable_events(bool enabled) { objects_.state().enables_events = enabled; }

    /// How many times Excel has calculated without waiting for a statement to ask: for a range's Dirty or Calculate
    /// outside manual mode, a range's Calculate in manual mode, or leaving manual mode.
    std::size_t calculations_at_once() const { return calculations_at_once_; }

    /// A tick, then calculation and delivery until all is at rest, and once more after a further tick. Fails when that
    /// does not happen within `timeout`. Inside a macro, one recalculation alone.
    Result<> calculate();

    /// A tick, one recalculation and one pulse, which leaves the engine's jobs running. Inside a macro, one
    /// recalculation alone.
    Result<> start_calculation();

    /// A tick and one recalculation, of which the companion does not yet hear.
    Result<> calculate_without_pulse();

    /// As a macro would: the functions in it have no calling cell.
    Operand evaluate(const Expression& expression);

    /// The same as above for tests, with everything written as in a workbook file: `enter("B2", "VJ.VERSION()")`.
    Result<> enter(std::string_view cell, std::string_view expression);
    /// Each pair of a cell and its expression in turn, up to the first that fails.
    Result<> enter(std::initializer_list<std::pair<std::string_view, std::string_view>> formulas);
    Result<> clear(std::string_view range);
    Result<Operand> evaluate(std::string_view expression);

    /// The value as it stands. An expression that cannot be read is a fault.
    Value value(std::string_view expression);

    /// Adds a worksheet function, whose body may call back as an add-in's would.
    void define(const std::string& name, Functions::Body body) { functions_.define(name, std::move(body)); }

    Names names() const;
    Workbook& workbook() const { return *workbooks_.active; }
    Sheet& sheet() const { return *workbook().active_sheet; }

    Workbooks& workbooks() { return workbooks_; }
    Functions& functions() { return functions_; }
    Callbacks& callbacks() { return callbacks_; }
    ObjectModel& objects() { return objects_; }
    Desktop& desktop() { return *desktop_; }
    const companion::Exports& exports() const { return exports_; }

    std::chrono::duration<double> timeout = std::chrono::seconds(60);

    MoveOrder move_order = MoveOrder::CutFirst;

    /// The longest that the add-in's timer has held Excel at one message, wherever Excel gave it one: a benchmark's to
    /// read and clear.
    std::chrono::duration<double, std::milli> longest_timer_message{};

    /// Called every so often during a calculation, with the time that it has taken.
    std::function<void(std::chrono::duration<double>)> on_progress;

private:
    Result<> calculate_edit_in_macro();
    bool recalculate() override;
    bool refresh_topic(const std::string& topic) override;
    void refresh_cell(std::uint64_t sheet_id, std::int32_t row, std::int32_t column) override;
    std::vector<std::string> take_abandoned_topics() override;
    bool has_time_left() override;
    void idle() override { tick(); }

    void begin_calculation();
    void calculate_at_once(const std::function<bool()>& calculation);
    bool calculate_cells(std::vector<Cell*> cells);
    /// Raises the calculation events when it has finished.
    bool calculate_with(const std::function<bool(const Calculator::Evaluator&)>& calculation);
    Operand evaluate_in(Callbacks::Context context, const Expression& expression);
    Operand subscribe(std::span<const Operand> arguments);
    int run_entry_point(const char* name);
    void raise(automation::Event event, const std::vector<automation::Value>& arguments);
    void raise_change(const Sheet& sheet, const Area& area);
    void raise_change(const Sheet& sheet, std::vector<Area> areas);
    void add_workbook(std::string name);

    Workbooks workbooks_;
    Functions functions_;
    Callbacks callbacks_{workbooks_, functions_};
    ObjectModel objects_{workbooks_};
    std::unique_ptr<Desktop> desktop_ = Desktop::open(objects_);
    companion::Exports exports_{};
    std::unique_ptr<companion::Companion> companion_;
    bool addin_is_open_ = false;
    std::chrono::steady_clock::time_point calculation_start_;
    /// A calculation that a statement asked for is under way.
    bool calculation_asked_ = false;
    /// A calculation at once is under way.
    bool at_once_under_way_ = false;
    std::size_t calculations_at_once_ = 0;
    bool runs_macro_ = false;
};

}  // namespace dravik::host
