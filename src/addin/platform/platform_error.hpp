#pragma once

#include <string>

#include "api/automation.hpp"
#include "dravik/core/result.hpp"

namespace dravik::addin {

/// A failed system or automation call.
struct PlatformError {
    automation::Status status;
    std::string message;

    /// With the system's description of the status, where it has one.
    static PlatformError of(automation::Status status);
};

/// "message (0x80004005)", or the status alone when there is no message.
std::string to_string(const PlatformError& error);

template <class T = void>
using PlatformResult = Result<T, PlatformError>;

}  // namespace dravik::addin
