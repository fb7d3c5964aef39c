#include "dravik/ad/number.hpp"

#include <cstdint>
#include <random>

#include <gtest/gtest.h>

namespace dravik {
namespace {

__extension__ using Int128 = __int128;

// MinGW's own fma fails this, which is why the Windows build takes the system's.
TEST(Number, MultiplyAddRoundsOnce) {
    std::mt19937_64 random(1);
    const auto significand = [&] { return static_cast<std::int64_t>(random()) >> 10; };
    for (int i = 0; i < 100'000; ++i) {
        const std::int64_t a = significand(), b = significand();
        const Int128 product = Int128{a} * b;
        // Every other addend cancels all but the product's rounding error.
        const double c = i % 2 ? -static_cast<double>(product) : std::ldexp(static_cast<double>(significand()), i % 60);
        const auto exact = static_cast<double>(product + static_cast<Int128>(c));
        ASSERT_EQ(multiply_add(static_cast<double>(a), static_cast<double>(b), c), exact) << a << " " << b << " " << c;
    }
}

}  // namespace
}  // namespace dravik
