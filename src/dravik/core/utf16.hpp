#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Between the library's UTF-8 and the UTF-16 of Excel and Windows. Whatever is malformed converts to U+FFFD.
namespace dravik {

std::string to_utf8(std::u16string_view text);
std::u16string to_utf16(std::string_view text);

/// The size of `to_utf16(text)`.
std::size_t utf16_length(std::string_view text);

/// Writes the `utf16_length(text)` units of the text to `out`.
void write_utf16(std::string_view text, char16_t* out);

/// Whether every surrogate is one of a pair.
bool is_valid_utf16(std::u16string_view text);

}  // namespace dravik
