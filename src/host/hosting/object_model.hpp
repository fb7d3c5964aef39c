#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

#include "api/automation.hpp"
#include "host/workbooks/workbooks.hpp"

namespace dravik::host {

/// Application.Calculation. Semiautomatic leaves out data tables, which the stand-in does not have.
enum class Calculation : std::int32_t { Automatic = -4105, Manual = -4135, Semiautomatic = 2 };

/// Excel's automation objects and application events. An object whose workbook or sheet is gone fails every call.
class ObjectModel {
public:
    using ObjectPointer = std::shared_ptr<automation::Object>;

    /// What every object and connection holds on to, so that they can be counted and can outlive Excel.
    struct Application {
        /// Null once Excel is gone.
        Workbooks* workbooks;
        const std::thread::id main_thread = std::this_thread::get_id();
        bool is_ready = true;
        bool is_calculating = false;
        Calculation calculation = Calculation::Automatic;
        /// Application.EnableEvents: while false, no event is raised.
        bool enables_events = true;
        /// Excel 2013 to 2019 have no dynamic arrays, and know no property named `Formula2` or after it.
        bool has_dynamic_arrays = true;
        /// What Excel does for a range's Dirty and Calculate outside manual mode: it calculates what is dirty before
        /// the call returns.
        std::function<void()> recalculate;
        /// What a range's Calculate does in manual mode: these cells alone, with what they read that is dirty.
        std::function<void(std::vector<Cell*>)> calculate_cells;
        /// Whether a worksheet function's call is running, in which no automation call may be made.
        std::function<bool()> in_worksheet_call;
        /// Sees each member before it is called. A status makes the call fail so. Connecting to the events is "Advise".
        std::function<std::optional<automation::Status>(std::string_view member)> intercept;
        std::map<int, automation::EventHandler> handlers;
        int last_cookie = 0;
        /// What the add-in has asked of the model, for measuring what its passes cost Excel.
        std::uint64_t automation_calls = 0;
        /// The cells whose formulas a range's answers have held.
        std::uint64_t formulas_read = 0;
        /// The cells whose values a range's answers have held.
        std::uint64_t values_read = 0;
    };

    explicit ObjectModel(Workbooks& workbooks);
    ObjectModel(const ObjectModel&) = delete;
    ObjectModel& operator=(const ObjectModel&) = delete;
    ~ObjectModel();

    Application& state() { return *application_; }

    ObjectPointer application() const;

    /// The object behind a worksheet window.
    ObjectPointer window() const;

    ObjectPointer object_for(const Workbook& workbook) const;
    ObjectPointer object_for(const Sheet& sheet) const;
    ObjectPointer object_for(const Sheet& sheet, const Area& area) const;
    /// A range of several areas, in their order; never none.
    ObjectPointer object_for(const Sheet& sheet, std::vector<Area> areas) const;

    /// Of the objects that stand for the workbook and its sheets, each the same for as long as what it stands for
    /// lasts.
    static std::vector<automation::Identity> identities_of(const Workbook& workbook);
    static automation::Identity identity_of(const Sheet& sheet);

    /// Every connection hears of the event, unless events are off.
    void raise(automation::Event event, const std::vector<automation::Value>& arguments) const;

    /// The objects and event connections that are held.
    std::size_t reference_count() const { return static_cast<std::size_t>(application_.use_count() - 1); }

private:
    std::shared_ptr<Application> application_;
};

}  // namespace dravik::host
