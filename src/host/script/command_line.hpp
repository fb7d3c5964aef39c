#pragma once

#include <span>
#include <string>

#include "host/script/script.hpp"

namespace dravik::host {

/// All that `dravik-host` does, given the arguments after its name.
ExitStatus run_command_line(std::span<const std::string> arguments, Console console, bool shows_progress);

}  // namespace dravik::host
