#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace dravik {

/// The ChaCha12 keystream, as random numbers. Users keep seeds to get their paths again, so the stream of a seed and
/// the way it is turned into draws must never change.
class RandomStream {
public:
    explicit RandomStream(std::uint64_t seed);

    std::uint64_t next_bits();

    /// Each takes two uniform draws, by the cosine branch of Box-Muller.
    void fill_standard_normal(std::span<double> draws);

private:
    static constexpr std::size_t blocks_at_once = 4;
    static constexpr std::size_t words_in_block = 16;

    /// On [low, high).
    double uniform(double low, double high);
    void generate_blocks();

    std::array<std::uint32_t, 8> key_{};
    std::uint64_t block_counter_ = 0;
    std::array<std::uint64_t, blocks_at_once * words_in_block / 2> outputs_{};
    std::size_t outputs_used_ = outputs_.size();
};

}  // namespace dravik
