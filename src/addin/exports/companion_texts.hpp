#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "addin/exports/fault_barrier.hpp"
#include "dravik/core/json/to_text.hpp"

// The texts that pass between the companion and the exports.
namespace dravik::addin {

/// None for an unpaired surrogate. The caller has checked the pointer and the length.
std::optional<std::string> decode_request(const std::uint16_t* units, std::size_t length);

/// A copy with a terminator, for `free_reply`.
char* allocate_reply(std::string_view text);

/// Ignores null.
void free_reply(char* text) noexcept;

/// The JSON of the record that `answer` makes or, after a fault, of the one that `apologise` makes. Null when there is
/// no memory even for that.
template <class Answer, class Apologise>
char* json_reply(const Answer& answer, const Apologise& apologise) noexcept {
    const auto reply = [&] { return allocate_reply(json::to_text(behind_barrier(answer, apologise))); };
    return behind_barrier(reply, [] { return nullptr; });
}

}  // namespace dravik::addin
