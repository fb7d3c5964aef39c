/*
 * Pins RandomStream to exact bits and draws for a seed, then checks the moments of a large sample.
 * A change in the order in which blocks are made or handed out breaks the exact values.
 */
#include "dravik/math/random_stream.hpp"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

namespace dravik {
namespace {

TEST(RandomStream, StartsAsPublishedForItsSeed) {
    RandomStream bits(42);
    EXPECT_EQ(bits.next_bits(), 0x86cc7763222724a2u);
    EXPECT_EQ(bits.next_bits(), 0x8af00a133fad517du);

    std::vector<double> draws(2);
    RandomStream(42).fill_standard_normal(draws);
    EXPECT_NEAR(draws[0], -1.0920367461723524, 1e-14);
    EXPECT_NEAR(draws[1], -0.7892423657138325, 1e-14);
}

// From a one-block-at-a-time ChaCha12 written apart from ours: the next block, and both sides of the first refill.
TEST(RandomStream, HandsOutItsBlocksInOrder) {
    RandomStream stream(42);
    std::vector<std::uint64_t> outputs;
    while (outputs.size() < 100)
        outputs.push_back(stream.next_bits());
    // A ChaCha block is 64 bytes, or eight outputs, so index 8 opens the second block and index 32
    // the fifth.
    EXPECT_EQ(outputs[8], 0x219b7e47a11c835eu);
    EXPECT_EQ(outputs[31], 0xe373bd0032102eecu);
    EXPECT_EQ(outputs[32], 0xec0619b0ee66b7a9u);
    EXPECT_EQ(outputs[99], 0x5148fd15d103bfa8u);
}

TEST(RandomStream, DrawsAreStandardNormal) {
    std::vector<double> draws(200'000);
    RandomStream(7).fill_standard_normal(draws);
    const auto moment = [&](int power) {
        double sum = 0.0;
        for (const double draw : draws)
            sum += std::pow(draw, power);
        return sum / static_cast<double>(draws.size());
    };
    // The standard error of the mean is 1 / sqrt(200000), about 0.0022, and that of the fourth
    // moment sqrt(96 / 200000), about 0.022, so the bounds allow over three of them.
    EXPECT_NEAR(moment(1), 0.0, 0.01);
    EXPECT_NEAR(moment(2), 1.0, 0.01);
    EXPECT_NEAR(moment(4), 3.0, 0.07);
}

}  // namespace
}  // namespace dravik
