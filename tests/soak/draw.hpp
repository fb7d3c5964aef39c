/*
 * Draws indexes, chances and list picks from one seeded engine, so each call shifts what later
 * calls return.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

namespace dravik::soak {

/// The seeded stream that every choice is drawn from.
class Draw {
public:
    explicit Draw(std::uint64_t seed) : engine_(seed) {}

    // A remainder, from 0 to limit - 1; limit must not be zero.
    std::size_t below(std::size_t limit) { return static_cast<std::size_t>(engine_() % limit); }
    bool chance(double probability) { return std::uniform_real_distribution<double>(0, 1)(engine_) < probability; }

    // Needs a non-empty list, which must outlive the returned reference.
    template <class T>
    const T& pick(const std::vector<T>& choices) {
        return choices[below(choices.size())];
    }

private:
    std::mt19937_64 engine_;
};

}  // namespace dravik::soak
