/*
 * Turns an error into text, casting the status to unsigned so that a negative code prints as eight
 * hex digits.
 */
#include "addin/platform/platform_error.hpp"

#include <cstdint>

namespace dravik::addin {

std::string to_string(const PlatformError& error) {
    const std::string status = formatted("0x{:08X}", static_cast<std::uint32_t>(error.status));
    return error.message.empty() ? status : formatted("{} ({})", error.message, status);
}

}  // namespace dravik::addin
