#pragma once

#include <string>
#include <string_view>

#include "dravik/core/utf16.hpp"

// Windows' own functions take their UTF-16 as `wchar_t`.
namespace dravik {

inline std::wstring widen(std::string_view text) {
    const std::u16string units = to_utf16(text);
    return {units.begin(), units.end()};
}

inline std::string narrow(std::wstring_view wide) {
    return to_utf8(std::u16string(wide.begin(), wide.end()));
}

}  // namespace dravik
