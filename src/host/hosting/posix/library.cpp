/*
 * Loads the shared library that lies in the running program's directory and finds functions in it
 * by name.
 */
#include "host/hosting/library.hpp"

#include <filesystem>

#include <dlfcn.h>

namespace dravik::host {

Result<Library> Library::beside_program() {
    const std::string path = std::filesystem::path(this_program().path()).replace_filename("libdravik.so");
    // RTLD_NOW resolves the symbols here, so a missing one fails the load instead of a later call.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) return fail::not_found("{}", dlerror());
    return Library(handle, path);
}

Library Library::this_program() {
    return {dlopen(nullptr, RTLD_NOW), std::filesystem::read_symlink("/proc/self/exe")};
}

Library::AnyFunction Library::find(const char* name) const {
    return reinterpret_cast<AnyFunction>(dlsym(handle_, name));
}

}  // namespace dravik::host
