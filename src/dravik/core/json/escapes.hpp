#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace dravik::json {

/// The characters that have a short escape, and the letter that follows the backslash for each.
inline constexpr std::string_view escaped_characters = "\"\\/\b\f\n\r\t";
inline constexpr std::string_view escape_letters = "\"\\/bfnrt";

/// Whether the byte cannot stand for itself inside a string.
inline bool needs_escape(char c) {
    static constexpr auto table = [] {
        std::array<bool, 256> bytes{};
        for (std::size_t byte = 0; byte < bytes.size(); ++byte)
            bytes[byte] = byte < 0x20 || byte == '"' || byte == '\\';
        return bytes;
    }();
    return table[static_cast<unsigned char>(c)];
}

}  // namespace dravik::json
