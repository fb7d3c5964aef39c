/*
 * Connects a fuzz runner to the target linked with it, and turns a broken invariant into a message
 * on stderr and an abort. A normal return therefore means that the input passed.
 */
#include "tests/fuzz/fuzz_check.hpp"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    dravik::fuzz::check_input(dravik::fuzz::text_of(data, size));
    return 0;
}

namespace dravik::fuzz {

void fail(std::string_view invariant, std::string_view detail) {
    std::fprintf(stderr, "broken invariant: %.*s\n", static_cast<int>(invariant.size()), invariant.data());
    if (!detail.empty()) {
        const std::string shown = escaped(detail);
        std::fprintf(stderr, "  %s\n", shown.c_str());
    }
    // Aborting need not flush open streams, so the message is pushed out first.
    std::fflush(stderr);
    std::abort();
}

std::vector<std::uint16_t> utf16_units(std::string_view bytes) {
    std::vector<std::uint16_t> units(bytes.size() / 2);
    // The bytes 3d d8 become 0xd83d. The unsigned casts keep a byte from 0x80 up from
    // sign-extending over the other half.
    for (std::size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                              static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
    return units;
}

std::string escaped(std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string shown;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // A backslash is escaped too, as \x5c, so \x in the output can only begin an escaped byte.
        if (byte >= 0x20 && byte < 0x7f && byte != '\\') {
            shown += c;
        } else {
            shown += "\\x";
            shown += hex[byte >> 4];
            shown += hex[byte & 15];
        }
    }
    return shown;
}

}  // namespace dravik::fuzz
