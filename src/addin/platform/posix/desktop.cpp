/*
 * Provides timers, error boxes and the Excel application through a `PosixDesktop` that the host
 * process exports, looked up afresh at each use. Without one, no timer is made, no application is
 * found, and an error text goes to the standard error stream.
 */
#include <cstdio>
#include <utility>

#include "addin/platform/automation_object.hpp"
#include "addin/platform/process.hpp"
#include "addin/platform/timer_window.hpp"
#include "api/posix_desktop.hpp"

namespace dravik::addin {
namespace {

PosixDesktop* find_desktop() {
    // The cast must match the exported function's real signature, since the lookup by name checks
    // no type.
    const auto desktop = reinterpret_cast<PosixDesktop* (*)()>(find_host_function(PosixDesktop::export_name));
    return desktop ? desktop() : nullptr;
}

class HostTimer final : public TimerWindow {
public:
    explicit HostTimer(std::unique_ptr<automation::Connection> ticking) : ticking_(std::move(ticking)) {}

private:
    // Owned here, so the connection is destroyed together with the timer.
    std::unique_ptr<automation::Connection> ticking_;
};

}  // namespace

// The host chooses when a tick is due, so the interval has no part here.
Result<std::unique_ptr<TimerWindow>, std::string> TimerWindow::create(std::string_view class_name,
                                                                      std::chrono::milliseconds,
                                                                      std::function<void()> tick) {
    PosixDesktop* desktop = find_desktop();
    if (!desktop) return Failure<std::string>(timer_failure);
    auto ticking = desktop->start_timer(class_name, [tick = std::move(tick)] { run(tick); });
    if (!ticking) return Failure<std::string>(class_failure);
    return std::make_unique<HostTimer>(std::move(ticking));
}

void show_error_box(std::string_view caption, std::string_view text) {
    if (PosixDesktop* desktop = find_desktop()) return desktop->show_error(caption, text);
    std::fputs(formatted("{}: {}\n", caption, text).c_str(), stderr);
}

std::optional<AutomationObject> find_excel_application() {
    PosixDesktop* desktop = find_desktop();
    if (!desktop) return std::nullopt;
    // `from` refuses a desktop that answers with no object, so that case ends as none, like a
    // missing desktop.
    auto application = AutomationObject::from(desktop->application());
    if (!application) return std::nullopt;
    return std::move(*application);
}

PlatformError PlatformError::of(automation::Status status) {
    // No description is looked up here, so `to_string` shows the status alone.
    return {status, ""};
}

}  // namespace dravik::addin
