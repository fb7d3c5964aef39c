#include "addin/engine/sip_hash.hpp"

#include <bit>
#include <utility>

namespace dravik::addin {

SipHash& SipHash::add(std::uint64_t word) {
    for (int shift = 0; shift < 64; shift += 8)
        add_byte(static_cast<std::uint8_t>(word >> shift));
    return *this;
}

SipHash& SipHash::add(std::string_view text) {
    for (const char byte : text)
        add_byte(static_cast<std::uint8_t>(byte));
    add_byte(0xFF);
    return *this;
}

std::uint64_t SipHash::value() const {
    SipHash last = *this;
    last.compress(partial_block_ | length_ << 56);
    last.state_[2] ^= 0xFF;
    for (int i = 0; i < 3; ++i)
        last.round();
    return last.state_[0] ^ last.state_[1] ^ last.state_[2] ^ last.state_[3];
}

void SipHash::add_byte(std::uint8_t byte) {
    partial_block_ |= std::uint64_t{byte} << (length_ % 8 * 8);
    if (++length_ % 8 == 0) compress(std::exchange(partial_block_, 0));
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
