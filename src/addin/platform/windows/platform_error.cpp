/*
 * Pairs a status with the system's text for it, trimmed at the end. Inserts are left unexpanded
 * because no arguments are supplied, and a status without a message gets an empty text.
 */
#include "addin/platform/platform_error.hpp"

#include <array>

#include <windows.h>

#include "api/windows/wide_text.hpp"
#include "dravik/core/text.hpp"

namespace dravik::addin {

PlatformError PlatformError::of(automation::Status status) {
    std::array<wchar_t, 512> description{};
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                        static_cast<DWORD>(status), 0, description.data(), description.size(), nullptr);
    return {status, std::string(trim_end(narrow({description.data(), length})))};
}

}  // namespace dravik::addin
