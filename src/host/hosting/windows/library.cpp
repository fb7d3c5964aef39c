/*
 * Loads the add-in that lies in the running program's own directory, and looks up functions by
 * name in a loaded module.
 */
#include "host/hosting/library.hpp"

#include <windows.h>

#include "api/windows/wide_text.hpp"

namespace dravik::host {

Result<Library> Library::beside_program() {
    const std::string program = this_program().path();
    // The cut falls just after the last backslash, which stays; with none, npos + 1 wraps to 0 and
    // the bare file name remains.
    const std::string path = program.substr(0, program.rfind('\\') + 1) + "Dravik.xll";
    const HMODULE module = LoadLibraryW(widen(path).c_str());
    if (const DWORD error = GetLastError(); !module) return fail::not_found("{}: system error {}", path, error);
    return Library(module, path);
}

Library Library::this_program() {
    std::wstring path(32'768, L'\0');
    path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
    return {GetModuleHandleW(nullptr), narrow(path)};
}

Library::AnyFunction Library::find(const char* name) const {
    return reinterpret_cast<AnyFunction>(GetProcAddress(static_cast<HMODULE>(handle_), name));
}

}  // namespace dravik::host
