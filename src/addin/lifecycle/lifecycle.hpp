#pragma once

#include <array>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "addin/lifecycle/circular_references.hpp"
#include "addin/lifecycle/sheet_change.hpp"
#include "addin/lifecycle/unheard_changes.hpp"
#include "addin/platform/automation_object.hpp"
#include "addin/platform/timer_window.hpp"
#include "addin/workbooks/workbooks.hpp"

namespace dravik::addin {

/// Keeps the workbook table and the registries in step with Excel, which calls an add-in only when it wants a value:
/// by a pass every second and by Excel's application events. Main thread only. A failure is never shown to Excel; the
/// next pass tries again.
class Lifecycle {
public:
    /// The workbooks must outlive this.
    explicit Lifecycle(Workbooks& workbooks) : workbooks_(workbooks) {}
    Lifecycle(const Lifecycle&) = delete;
    Lifecycle& operator=(const Lifecycle&) = delete;

    /// Starts the timer and makes the first pass. Does nothing when running; a failure leaves nothing behind.
    Result<void, std::string> start();

    /// Lets go of Excel, and drops every workbook and its objects. A later start begins afresh.
    void stop();

    /// Why the last change of a sheet could not be followed; empty when it could.
    const std::string& error() const { return error_; }

    const UnheardChanges& unheard_changes() const { return unheard_changes_; }

private:
    using EventArguments = std::span<const automation::Value>;

    struct EventConnection {
        AutomationObject application;
        std::unique_ptr<automation::Connection> events;
    };

    void scan_workbooks();
    void run_pass();
    void connect(const AutomationObject& application);
    void recalculate_cells_due(const AutomationObject& application);
    /// A workbook found opened is marked dirty only where nothing has been released since `released_before`, which
    /// is the count of the registries' leftovers as a pass began, or when there is none, as this began. Answers
    /// whether one was.
    bool reconcile(const AutomationObject& application, std::optional<std::uint64_t> released_before = std::nullopt);
    void reconcile();
    /// Excel has finished calculating.
    void after_calculation();

    /// A change of a sheet that could not be followed, as its event gave it.
    struct UnfollowedChange {
        std::array<automation::Value, 2> arguments;
        int attempts = 1;
    };

    void on_event(automation::Event event, EventArguments arguments);
    void follow_sheet_change(EventArguments arguments, int attempts);
    void follow_unfollowed_changes();
    PlatformResult<> on_sheet_changed(EventArguments arguments);
    PlatformResult<> on_workbook_shown(automation::Event event, const automation::Value& argument);
    PlatformResult<> on_workbook_closing(const automation::Value& argument);
    PlatformResult<> on_sheet_deleted(const automation::Value& argument);
    std::vector<SheetKey> find_sheet(const SheetName& name, std::optional<automation::Identity> identity);

    Workbooks& workbooks_;
    KnownFormulaProperties formula_properties_;
    SheetChanges changes_{workbooks_.registries(), formula_properties_};
    UnheardChanges unheard_changes_{workbooks_, formula_properties_};
    CircularReferences circular_references_{workbooks_};
    std::string error_;
    /// Every workbook open at the last reconciliation; none before the first, which finds none newly opened, since the
    /// first pass after connecting has every workbook marked dirty.
    std::optional<std::vector<automation::Identity>> open_workbooks_;
    std::vector<UnfollowedChange> unfollowed_changes_;
    bool scanning_ = false;
    bool newly_connected_ = false;
    // These come last, so that no tick or event can reach a member that is gone.
    std::optional<EventConnection> connection_;
    std::unique_ptr<TimerWindow> timer_;
};

}  // namespace dravik::addin
