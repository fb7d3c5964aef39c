#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// What the fuzz targets share. Each target defines LLVMFuzzerTestOneInput, which libFuzzer or the seeded driver calls
// with one input at a time; a broken invariant stops the run, and the runner then shows the input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace dravik::fuzz {

[[noreturn]] void fail(std::string_view invariant, std::string_view detail);

inline void require(bool holds, std::string_view invariant, std::string_view detail = {}) {
    if (!holds) fail(invariant, detail);
}

inline std::string_view text_of(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

/// The text with every byte that is not printable ASCII as \xNN, for messages.
std::string escaped(std::string_view text);

}  // namespace dravik::fuzz
