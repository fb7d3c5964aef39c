#pragma once

#include <optional>
#include <string>
#include <string_view>

// The process that has loaded the add-in.
namespace dravik::addin {

/// A function of unknown type, to be cast to its own.
using AnyFunction = void (*)();

/// A function that the host's executable exports ("MdCallBack12"), or null. It is looked up at every call.
AnyFunction find_host_function(const char* name);

/// Keeps the add-in in memory until the process ends, whoever unloads it. A failure is ignored.
void pin_module();

/// For debuggers and profilers: at most 15 characters. A failure is ignored.
void name_this_thread(const char* name);

std::optional<std::string> environment_variable(const char* name);

/// A box with the error icon and an OK button. Returns when the user has dismissed it.
void show_error_box(std::string_view caption, std::string_view text);

}  // namespace dravik::addin
