/*
 * Reaches the host process and its threads through the dynamic linker, pthreads and the
 * environment.
 */
#include "addin/platform/process.hpp"

#include <cstdlib>

#include <dlfcn.h>
#include <pthread.h>

namespace dravik::addin {

AnyFunction find_host_function(const char* name) {
    return reinterpret_cast<AnyFunction>(dlsym(RTLD_DEFAULT, name));
}

void pin_module() {
    Dl_info module{};
    // This function's own address finds the module's path. RTLD_NOLOAD opens it just if it is
    // already loaded, and RTLD_NODELETE keeps it mapped through later closes.
    if (dladdr(reinterpret_cast<void*>(&pin_module), &module) != 0)
        dlopen(module.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

void name_this_thread(const char* name) {
    pthread_setname_np(pthread_self(), name);
}

std::optional<std::string> environment_variable(const char* name) {
    const char* value = std::getenv(name);
    if (!value) return std::nullopt;
    return value;
}

}  // namespace dravik::addin
