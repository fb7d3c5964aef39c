/*
 * Creates an unseen frame window and a worksheet window inside it, through which an add-in can
 * reach the object model, and drives the add-in's timer window on each tick. The worksheet window
 * answers WM_GETOBJECT with an automation object, and a hook notes and closes dialogs. The window
 * procedure and the hook are static, so they find the desktop through `current_`, which is set
 * before either is installed. Timer search, hook and windows are bound to the opening thread, so
 * ticks belong there too.
 */
#include "host/hosting/desktop.hpp"

#include <string>

#include <windows.h>

#include <oleacc.h>

#include "host/hosting/windows/dispatch_server.hpp"

namespace dravik::host {
namespace {

constexpr const wchar_t* frame_class = L"XLMAIN";
constexpr const wchar_t* worksheet_class = L"EXCEL7";
constexpr const wchar_t* timer_class = L"Dravik.ObjectLifetime";
constexpr WPARAM timer_id = 1;

std::string text_of(HWND window) {
    // One more than the length, for the null that GetWindowTextW writes at the end; the resize
    // then cuts the text to what was copied.
    std::wstring text(GetWindowTextLengthW(window) + 1, L'\0');
    text.resize(GetWindowTextW(window, text.data(), static_cast<int>(text.size())));
    return narrow(text);
}

bool is_timer_window(HWND window) {
    std::wstring name(64, L'\0');
    name.resize(window ? GetClassNameW(window, name.data(), static_cast<int>(name.size())) : 0);
    // Windows may give a destroyed window's handle to a new one, so a handle that is still valid
    // must also match in thread and class.
    return IsWindow(window) && GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId() && name == timer_class;
}

/// The add-in's timer window on this thread. The search steps through the message windows of every process, and one
/// that steps on from a window that another process has just destroyed ends early, so a search that finds none is
/// made again.
HWND find_timer_window() {
    constexpr int searches = 4;
    for (int search = 0; search < searches; ++search) {
        HWND window = nullptr;
        do {
            // Each call continues behind the window found last, and null starts from the
            // beginning.
            window = FindWindowExW(HWND_MESSAGE, window, timer_class, nullptr);
        } while (window && GetWindowThreadProcessId(window, nullptr) != GetCurrentThreadId());
        if (window) return window;
    }
    return nullptr;
}

class WindowsDesktop final : public Desktop {
public:
    explicit WindowsDesktop(const ObjectModel& objects) : objects_(objects) {
        current_ = this;
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        frame_ = create_window(frame_class, DefWindowProcW, nullptr);
        worksheet_ = frame_ ? create_window(worksheet_class, worksheet_proc, frame_) : nullptr;
        // This kind of hook runs after the window has handled a message, so at WM_INITDIALOG the
        // dialog's title and text are already in place.
        hook_ = SetWindowsHookExW(WH_CALLWNDPROCRET, dismiss_message_box, nullptr, GetCurrentThreadId());
    }

    ~WindowsDesktop() override {
        UnhookWindowsHookEx(hook_);
        // This destroys the worksheet window as well, being a child of the frame. It must come
        // before the classes are unregistered, which fails while a window of the class exists.
        DestroyWindow(frame_);
        UnregisterClassW(worksheet_class, GetModuleHandleW(nullptr));
        UnregisterClassW(frame_class, GetModuleHandleW(nullptr));
        CoUninitialize();
        current_ = nullptr;
    }

    void tick() override {
        MSG message{};
        // WM_TIMER messages from the queue are dropped, so the timer fires once per tick through
        // the SendMessageW below and not by the clock.
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            if (message.message != WM_TIMER) DispatchMessageW(&message);
        if (!is_timer_window(timer_window_)) timer_window_ = find_timer_window();
        if (timer_window_) SendMessageW(timer_window_, WM_TIMER, timer_id, 0);
    }

    bool has_timer() const override { return find_timer_window() != nullptr; }
    void objects_gone(std::span<const automation::Identity> identities) override {
        for (const automation::Identity identity : identities)
            forget(identity);
    }
    bool shows_worksheet() const override { return worksheet_ != nullptr; }

private:
    static HWND create_window(const wchar_t* class_name, WNDPROC procedure, HWND parent) {
        const WNDCLASSW window_class{
            .lpfnWndProc = procedure, .hInstance = GetModuleHandleW(nullptr), .lpszClassName = class_name};
        RegisterClassW(&window_class);
        return CreateWindowExW(0, class_name, L"", parent ? WS_CHILD : WS_POPUP, 0, 0, 0, 0, parent, nullptr,
                               window_class.hInstance, nullptr);
    }

    static LRESULT CALLBACK worksheet_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
        // The identifier is a negative 32-bit number that can arrive in a 64-bit LPARAM with or
        // without its sign extended; the cast makes both compare equal.
        if (message != WM_GETOBJECT || static_cast<LONG>(lparam) != OBJID_NATIVEOM)
            return DefWindowProcW(window, message, wparam, lparam);
        return LresultFromObject(IID_IDispatch, wparam, serve(current_->objects_.window()).get());
    }

    static LRESULT CALLBACK dismiss_message_box(int code, WPARAM wparam, LPARAM lparam) {
        constexpr int text_control = 0xFFFF;
        const auto* handled = reinterpret_cast<const CWPRETSTRUCT*>(lparam);
        if (code == HC_ACTION && handled->message == WM_INITDIALOG) {
            current_->error_boxes.push_back({text_of(handled->hwnd), text_of(GetDlgItem(handled->hwnd, text_control))});
            // Ends the dialog as if OK had been pressed, so the code that opened it goes on
            // without a user.
            EndDialog(handled->hwnd, IDOK);
        }
        return CallNextHookEx(nullptr, code, wparam, lparam);
    }

    static inline WindowsDesktop* current_ = nullptr;

    const ObjectModel& objects_;
    HWND frame_ = nullptr;
    HWND worksheet_ = nullptr;
    HHOOK hook_ = nullptr;
    /// The add-in's timer window as last found, kept so that a tick needs no search while the window lasts.
    HWND timer_window_ = nullptr;
};

}  // namespace

std::unique_ptr<Desktop> Desktop::open(const ObjectModel& objects) {
    return std::make_unique<WindowsDesktop>(objects);
}

}  // namespace dravik::host
