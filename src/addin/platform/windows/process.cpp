/*
 * Small services of the Windows process: looking up host functions, pinning the module, naming
 * threads, reading the environment and showing errors.
 */
#include "addin/platform/process.hpp"

#include <windows.h>

#include "api/windows/wide_text.hpp"

namespace dravik::addin {

AnyFunction find_host_function(const char* name) {
    // A null module name means the process's executable, not the add-in's own module.
    return reinterpret_cast<AnyFunction>(GetProcAddress(GetModuleHandleA(nullptr), name));
}

void pin_module() {
    HMODULE module = nullptr;
    // The function's own address identifies the module to pin, which then stays loaded until the
    // process ends.
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                       reinterpret_cast<const wchar_t*>(&pin_module), &module);
}

void name_this_thread(const char* name) {
    // Windows has had it only since 2016.
    using SetDescription = HRESULT(WINAPI*)(HANDLE, PCWSTR);
    const auto found = GetProcAddress(GetModuleHandleA("kernel32.dll"), "SetThreadDescription");
    if (found)
        reinterpret_cast<SetDescription>(reinterpret_cast<AnyFunction>(found))(GetCurrentThread(), widen(name).c_str());
}

std::optional<std::string> environment_variable(const char* name) {
    constexpr DWORD longest = 32'767;
    std::wstring value(longest, L'\0');
    // A variable set to nothing also gives length 0, so only the last error, cleared beforehand,
    // tells it from a missing one.
    SetLastError(ERROR_SUCCESS);
    const DWORD length = GetEnvironmentVariableW(widen(name).c_str(), value.data(), longest);
    if (length >= longest || (length == 0 && GetLastError() != ERROR_SUCCESS)) return std::nullopt;
    return narrow({value.data(), length});
}

void show_error_box(std::string_view caption, std::string_view text) {
    MessageBoxW(nullptr, widen(text).c_str(), widen(caption).c_str(), MB_OK | MB_ICONERROR);
}

}  // namespace dravik::addin
