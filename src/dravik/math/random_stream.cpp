/*
 * Expands a 64-bit seed into a key, runs ChaCha blocks over a counter, and shapes the resulting
 * bits into uniform and normal draws. `next_bits` serves 64-bit words from a buffer and has
 * `generate_blocks` refill it when it is used up. Every draw advances this shared state, so the
 * order and number of draws decide which values a caller sees.
 */
#include "dravik/math/random_stream.hpp"

#include <bit>
#include <cmath>
#include <numbers>

namespace dravik {
namespace {

// "expand 32-byte k"
constexpr std::array<std::uint32_t, 4> chacha_constants{0x61707865, 0x3320646e, 0x79622d32, 0x6b206574};
// Each double round mixes the four columns and then the four diagonals, so six of them make twelve
// rounds.
constexpr int double_rounds = 6;

/// The same word of several blocks side by side, which the compiler keeps in one vector register.
template <std::size_t count>
using Lanes = std::array<std::uint32_t, count>;

template <int rotation, std::size_t count>
void add_and_mix(Lanes<count>& sum, const Lanes<count>& term, Lanes<count>& mixed) {
    for (std::size_t lane = 0; lane < count; ++lane) {
        sum[lane] += term[lane];
        mixed[lane] = std::rotl(mixed[lane] ^ sum[lane], rotation);
    }
}

template <std::size_t count>
inline void quarter_round(Lanes<count>& a, Lanes<count>& b, Lanes<count>& c, Lanes<count>& d) {
    add_and_mix<16>(a, b, d);
    add_and_mix<12>(c, d, b);
    add_and_mix<8>(a, b, d);
    add_and_mix<7>(c, d, b);
}

}  // namespace

RandomStream::RandomStream(std::uint64_t seed) {
    // PCG32 (XSH-RR) spreads the seed over the key.
    for (std::uint32_t& word : key_) {
        seed = seed * 6364136223846793005u + 11634580027462260723u;
        // The top five bits of the state choose the rotation, from 0 to 31.
        word = std::rotr(static_cast<std::uint32_t>((seed >> 45) ^ (seed >> 27)), static_cast<int>(seed >> 59));
    }
}

std::uint64_t RandomStream::next_bits() {
    // `outputs_used_` starts at the buffer's size, so the first call generates too.
    if (outputs_used_ == outputs_.size()) generate_blocks();
    return outputs_[outputs_used_++];
}

void RandomStream::fill_standard_normal(std::span<double> draws) {
    for (double& draw : draws) {
        // The lower bound keeps the logarithm finite and limits a draw to about 8.49 in size. This
        // draw must stay ahead of the angle's, or every seed would give other paths.
        const double tail_probability = uniform(0x1p-52, 1.0);
        const double angle = uniform(0.0, 2.0 * std::numbers::pi);
        draw = std::cos(angle) * std::sqrt(-2.0 * std::log(tail_probability));
    }
}

double RandomStream::uniform(double low, double high) {
    for (;;) {
        // The top 52 bits become a multiple of 2^-52 below 1. Should rounding in the scaling reach
        // `high`, the draw is dropped and another word is used.
        const double draw = static_cast<double>(next_bits() >> 12) * 0x1p-52 * (high - low) + low;
        if (draw < high) return draw;
    }
}

void RandomStream::generate_blocks() {
    std::array<Lanes<blocks_at_once>, words_in_block> input{};
    for (std::size_t word = 0; word < chacha_constants.size(); ++word)
        input[word].fill(chacha_constants[word]);
    for (std::size_t word = 0; word < key_.size(); ++word)
        input[4 + word].fill(key_[word]);
    for (std::size_t block = 0; block < blocks_at_once; ++block, ++block_counter_) {
        // The counter fills words 12 and 13, low half first, and words 14 and 15 stay zero. It
        // carries on between calls, so the next refill continues the stream.
        input[12][block] = static_cast<std::uint32_t>(block_counter_);
        input[13][block] = static_cast<std::uint32_t>(block_counter_ >> 32);
    }

    auto x = input;
    for (int round = 0; round < double_rounds; ++round) {
        quarter_round(x[0], x[4], x[8], x[12]);
        quarter_round(x[1], x[5], x[9], x[13]);
        quarter_round(x[2], x[6], x[10], x[14]);
        quarter_round(x[3], x[7], x[11], x[15]);
        quarter_round(x[0], x[5], x[10], x[15]);
        quarter_round(x[1], x[6], x[11], x[12]);
        quarter_round(x[2], x[7], x[8], x[13]);
        quarter_round(x[3], x[4], x[9], x[14]);
    }

    auto output = outputs_.begin();
    for (std::size_t block = 0; block < blocks_at_once; ++block) {
        // ChaCha adds the input back after the rounds, which is why `input` is left untouched and
        // the mixing works on a copy.
        const auto word = [&](std::size_t i) -> std::uint32_t { return x[i][block] + input[i][block]; };
        for (std::size_t i = 0; i < words_in_block; i += 2)
            *output++ = word(i) | std::uint64_t{word(i + 1)} << 32;
    }
    outputs_used_ = 0;
}

}  // namespace dravik
