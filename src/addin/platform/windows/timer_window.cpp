/*
 * Runs a callback from a window timer on the creating thread. Creation registers a class, makes a
 * message-only window, stores the owner's address in it and starts the timer, in that order. Each
 * WM_TIMER then leads the window procedure through that address to the tick. The owner records
 * each step as it succeeds, so returning early from creation destroys it and undoes just those
 * steps.
 */
#include "addin/platform/timer_window.hpp"

#include <utility>

#include <windows.h>

#include "addin/platform/platform_error.hpp"
#include "api/windows/wide_text.hpp"

namespace dravik::addin {
namespace {

constexpr UINT_PTR timer_id = 1;

Failure<std::string> last_system_error() {
    // The last error is read first, before any other call can overwrite it.
    const auto status = static_cast<automation::Status>(HRESULT_FROM_WIN32(GetLastError()));
    return Failure<std::string>(to_string(PlatformError::of(status)));
}

/// Undoes as much as has been set up.
struct MessageWindow final : TimerWindow {
    ~MessageWindow() override {
        if (window) {
            KillTimer(window, timer_id);
            // From here on the window procedure finds no owner and runs no tick.
            SetWindowLongPtrW(window, GWLP_USERDATA, 0);
            DestroyWindow(window);
        }
        // A class can be unregistered only once its windows are gone, so this comes last.
        if (class_registered) UnregisterClassW(class_name.c_str(), module);
    }

    std::wstring class_name;
    // Shared so that a running tick can outlive its owner.
    std::shared_ptr<const std::function<void()>> tick;
    HMODULE module = nullptr;
    bool class_registered = false;
    HWND window = nullptr;
};

LRESULT CALLBACK window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message != WM_TIMER || wparam != timer_id) return DefWindowProcW(window, message, wparam, lparam);
    if (const auto* owner = reinterpret_cast<const MessageWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA))) {
        // A tick lets messages through, and one of them may close the add-in and destroy the owner.
        const auto tick = owner->tick;
        (*tick)();
    }
    return 0;
}

}  // namespace

Result<std::unique_ptr<TimerWindow>, std::string> TimerWindow::create(std::string_view class_name,
                                                                      std::chrono::milliseconds interval,
                                                                      std::function<void()> tick) {
    auto made = std::make_unique<MessageWindow>();
    made->class_name = widen(class_name);
    // Wrapped in `run`, so no exception from the callback reaches the window procedure.
    made->tick = std::make_shared<const std::function<void()>>([tick = std::move(tick)] { run(tick); });
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<const wchar_t*>(&window_proc), &made->module))
        return last_system_error();

    const WNDCLASSW window_class{
        .lpfnWndProc = window_proc, .hInstance = made->module, .lpszClassName = made->class_name.c_str()};
    made->class_registered = RegisterClassW(&window_class) != 0;
    if (!made->class_registered) return Failure<std::string>(class_failure);

    made->window =
        CreateWindowExW(0, made->class_name.c_str(), L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, made->module, nullptr);
    if (!made->window) return last_system_error();
    // Messages sent while the window was being created found zero here, not an owner.
    SetWindowLongPtrW(made->window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(made.get()));

    // Without a callback, the timer's messages go to the window procedure.
    if (!SetTimer(made->window, timer_id, static_cast<UINT>(interval.count()), nullptr))
        return Failure<std::string>(timer_failure);
    return made;
}

}  // namespace dravik::addin
