/*
 * Turns UTF-16 requests into UTF-8, and replies into heap texts that `free_reply` must release.
 */
#include "addin/exports/companion_texts.hpp"

#include "dravik/core/utf16.hpp"

namespace dravik::addin {

std::optional<std::string> decode_request(const std::uint16_t* units, std::size_t length) {
    const std::u16string text(units, units + length);
    return is_valid_utf16(text) ? std::optional(to_utf8(text)) : std::nullopt;
}

char* allocate_reply(std::string_view text) {
    char* reply = new char[text.size() + 1];
    // `copy` returns the number of characters copied, so "abc" gets its terminator at index 3.
    reply[text.copy(reply, text.size())] = '\0';
    return reply;
}

void free_reply(char* text) noexcept {
    delete[] text;
}

}  // namespace dravik::addin
