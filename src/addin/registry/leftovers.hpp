#pragma once

#include <chrono>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <utility>

namespace dravik::addin {

/// The most parts that may wait as another workbook closes, about two workbooks of 30,000 cells: workbooks closed
/// faster than the passes shed them, as by a macro that opens and closes one after another, would hold ever more
/// memory.
inline constexpr std::size_t most_parts_waiting = 250'000;

/// What has been let go of, destroyed a share at a time, so that no one step of Excel's main thread waits for all of
/// it: freeing what the add-in kept of a workbook of 30,000 cells takes a few hundred milliseconds. Nothing in it is
/// used again.
class Leftovers {
public:
    explicit Leftovers(std::size_t most_waiting = most_parts_waiting) : most_waiting_(most_waiting) {}

    /// `shed` destroys at most that many of its parts and answers how many: fewer once it has no more, and then what is
    /// left of it goes at once. `size` is how many it has.
    template <class Parts>
    requires requires(Parts& parts, std::size_t most) {
        { parts.shed(most) } -> std::same_as<std::size_t>;
        { std::as_const(parts).size() } -> std::same_as<std::size_t>;
    }
    void add(Parts parts) {
        const std::size_t size = parts.size();
        waiting_.push_back(std::make_unique<Held<Parts>>(std::move(parts), size));
        parts_waiting_ += size;
        ++additions_;
    }

    bool empty() const { return waiting_.empty(); }
    std::size_t parts_waiting() const { return parts_waiting_; }
    /// How many times anything has been added.
    std::uint64_t additions() const { return additions_; }

    /// The first added first, a few parts at a time until the time has come.
    void shed(std::chrono::steady_clock::time_point until);
    /// The first added first, at once, down to the most that may wait: before more is added, so that what one large
    /// workbook leaves is still shed a share at a time.
    void shed_to_bound();

    void clear() {
        waiting_.clear();
        parts_waiting_ = 0;
    }

private:
    struct Shedding {
        explicit Shedding(std::size_t size) : left(size) {}
        virtual ~Shedding() = default;
        virtual std::size_t shed(std::size_t most) = 0;
        /// Of the parts that it had when it was added.
        std::size_t left;
    };

    template <class Parts>
    struct Held final : Shedding {
        Held(Parts held, std::size_t size) : Shedding(size), parts(std::move(held)) {}
        std::size_t shed(std::size_t most) override { return parts.shed(most); }
        Parts parts;
    };

    /// At most that many of the first added's parts, and the whole once it has no more.
    void shed_first(std::size_t most);

    std::size_t most_waiting_;
    std::deque<std::unique_ptr<Shedding>> waiting_;
    std::size_t parts_waiting_ = 0;
    std::uint64_t additions_ = 0;
};

}  // namespace dravik::addin
