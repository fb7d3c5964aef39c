#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

// What the fuzz targets share. libFuzzer or the seeded driver calls LLVMFuzzerTestOneInput with one input at a time,
// and it hands the input to the target's `check_input`; a broken invariant stops the run, and the runner then shows
// the input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace dravik::fuzz {

/// Each target defines this: it checks what must hold for one input, given as its bytes.
void check_input(std::string_view bytes);

[[noreturn]] void fail(std::string_view invariant, std::string_view detail);

inline void require(bool holds, std::string_view invariant, std::string_view detail = {}) {
    if (!holds) fail(invariant, detail);
}

inline std::string_view text_of(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

/// The bytes as little-endian UTF-16 units, as the exports take a companion's texts. An odd last byte is dropped.
std::vector<std::uint16_t> utf16_units(std::string_view bytes);

/// Reads the text: a refusal has a message, and what reads is written as a text that reads back to it. Answers what
/// was read.
template <class Read>
auto read_back(std::string_view text, Read read) {
    auto value = read(text);
    using Value = std::remove_cvref_t<decltype(*value)>;
    if (!value) {
        require(!to_string(value.error()).empty(), "a refusal has a message", text);
        return std::optional<Value>();
    }
    const std::string written = to_string(*value);
    const auto again = read(written);
    require(again && *again == *value, "what reads is written as a text that reads back to it", written);
    return std::optional<Value>(*std::move(value));
}

/// The text with every byte that is not printable ASCII as \xNN, for messages.
std::string escaped(std::string_view text);

}  // namespace dravik::fuzz
