#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace dravik::addin {

/// SipHash-1-3 under a key of zeros. Inputs with equal hashes are taken to be equal, so a weaker one would not do.
class SipHash {
public:
    /// As eight bytes, the lowest first.
    SipHash& add(std::uint64_t word);

    /// Its bytes and then 0xFF, which no text holds.
    SipHash& add(std::string_view text);

    std::uint64_t value() const;

private:
    /// The lowest `count` bytes of a word whose others are zero.
    void add_bytes(std::uint64_t word, std::size_t count);
    void compress(std::uint64_t block);
    void round();

    std::array<std::uint64_t, 4> state_{0x736f6d6570736575, 0x646f72616e646f6d, 0x6c7967656e657261, 0x7465646279746573};
    std::uint64_t partial_block_ = 0;
    std::uint64_t length_ = 0;
};

}  // namespace dravik::addin
