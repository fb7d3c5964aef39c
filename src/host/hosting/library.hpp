#pragma once

#include <string>
#include <utility>

#include "dravik/core/result.hpp"

namespace dravik::host {

/// Where an add-in's exports are. It is never unloaded.
class Library {
public:
    using AnyFunction = void (*)();

    /// libdravik.so or Dravik.xll in the folder of the running program.
    static Result<Library> beside_program();

    /// The running program, for one that has the add-in's exports linked in.
    static Library this_program();

    /// Null when there is no such export.
    AnyFunction find(const char* name) const;

    const std::string& path() const { return path_; }

private:
    Library(void* handle, std::string path) : handle_(handle), path_(std::move(path)) {}

    void* handle_;
    std::string path_;
};

}  // namespace dravik::host

/// For what the add-in looks up in the host's executable.
#ifdef _WIN32
#define DRAVIK_HOST_EXPORT extern "C" __declspec(dllexport)
#else
#define DRAVIK_HOST_EXPORT extern "C" __attribute__((visibility("default")))
#endif
