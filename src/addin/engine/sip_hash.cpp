/*
 * Gathers input of any length into blocks of eight bytes and mixes each into the state as soon as
 * it is full. Both forms of add go through add_bytes, and value finishes on a copy, so that more
 * may be added afterwards.
 */
#include "addin/engine/sip_hash.hpp"

#include <bit>
#include <cstring>
#include <utility>

namespace dravik::addin {

SipHash& SipHash::add(std::uint64_t word) {
    add_bytes(word, 8);
    return *this;
}

SipHash& SipHash::add(std::string_view text) {
    static_assert(std::endian::native == std::endian::little);
    for (std::uint64_t word; text.size() >= 8; text.remove_prefix(8)) {
        std::memcpy(&word, text.data(), 8);
        add_bytes(word, 8);
    }
    // At most seven bytes remain here, so the end mark always fits. For "ab" the word becomes
    // 0xFF6261 and three bytes are added.
    std::uint64_t last = std::uint64_t{0xFF} << 8 * text.size();
    for (std::size_t i = 0; i < text.size(); ++i)
        last |= std::uint64_t{static_cast<std::uint8_t>(text[i])} << 8 * i;
    add_bytes(last, text.size() + 1);
    return *this;
}

std::uint64_t SipHash::value() const {
    SipHash last = *this;
    // The partial block holds at most seven bytes, which leaves the top one free for the length
    // modulo 256.
    last.compress(partial_block_ | length_ << 56);
    last.state_[2] ^= 0xFF;
    for (int i = 0; i < 3; ++i)
        last.round();
    return last.state_[0] ^ last.state_[1] ^ last.state_[2] ^ last.state_[3];
}

void SipHash::add_bytes(std::uint64_t word, std::size_t count) {
    const std::size_t held = length_ % 8;
    partial_block_ |= word << 8 * held;
    length_ += count;
    if (held + count < 8) return;
    // With three bytes held and eight added, five complete the block and three are left over. With
    // none held the shift would be by 64, which is undefined.
    const std::uint64_t left_over = held == 0 ? 0 : word >> 8 * (8 - held);
    compress(std::exchange(partial_block_, left_over));
}

void SipHash::compress(std::uint64_t block) {
    state_[3] ^= block;
    round();
    state_[0] ^= block;
}

void SipHash::round() {
    const auto mix = [](std::uint64_t& sum, std::uint64_t& term, int rotation) {
        sum += term;
        term = std::rotl(term, rotation) ^ sum;
    };
    auto& [v0, v1, v2, v3] = state_;
    mix(v0, v1, 13);
    v0 = std::rotl(v0, 32);
    mix(v2, v3, 16);
    mix(v0, v3, 21);
    mix(v2, v1, 17);
    v2 = std::rotl(v2, 32);
}

}  // namespace dravik::addin
