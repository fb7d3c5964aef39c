/*
 * Finds the Excel application object of this process by way of its windows. The enumeration goes
 * through top-level windows, then the descendants of those this process owns, and asks each
 * worksheet window for its native object, whose Application property is the result. One Slot is
 * passed through both callbacks, and filling it stops both enumerations; it stays empty when no
 * window answers.
 */
#include <array>
#include <utility>

#include <windows.h>

#include <oleacc.h>

#include "addin/platform/automation_object.hpp"
#include "addin/platform/windows/dispatch_object.hpp"

namespace dravik::addin {
namespace {

using Slot = std::optional<AutomationObject>;

bool is_worksheet_window(HWND window) {
    // A failed call leaves the name empty and a longer name is cut to 63 characters; neither can
    // match.
    std::array<wchar_t, 64> name{};
    GetClassNameW(window, name.data(), name.size());
    return std::wstring_view(name.data()) == L"EXCEL7";
}

Slot application_behind(HWND window) {
    void* found = nullptr;
    if (FAILED(AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_NATIVEOM), IID_IDispatch, &found)) || !found)
        return std::nullopt;
    // Takes over the reference the call returned; the wrapped object adds its own.
    const automation::ComReference<IDispatch> native(static_cast<IDispatch*>(found));
    auto application =
        AutomationObject::from(excel_objects.from_dispatch(*native)).and_then([](const AutomationObject& object) {
            return object.get_object("Application");
        });
    if (!application) return std::nullopt;
    return std::move(*application);
}

BOOL CALLBACK probe_child(HWND window, LPARAM context) {
    Slot& slot = *reinterpret_cast<Slot*>(context);
    try {
        if (is_worksheet_window(window)) slot = application_behind(window);
    } catch (...) {
        // Nothing may unwind through the enumeration; the window is skipped like any that cannot be probed.
    }
    return !slot;
}

BOOL CALLBACK probe_top_level(HWND window, LPARAM context) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == GetCurrentProcessId()) EnumChildWindows(window, probe_child, context);
    return !*reinterpret_cast<Slot*>(context);
}

}  // namespace

std::optional<AutomationObject> find_excel_application() {
    Slot slot;
    EnumWindows(probe_top_level, reinterpret_cast<LPARAM>(&slot));
    return slot;
}

}  // namespace dravik::addin
