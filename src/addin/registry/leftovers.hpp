#pragma once

#include <chrono>
#include <concepts>
#include <cstddef>
#include <deque>
#include <memory>
#include <utility>

namespace dravik::addin {

/// What has been let go of, destroyed a share at a time, so that no one step of Excel's main thread waits for all of
/// it: freeing what the add-in kept of a workbook of 30,000 cells takes a few hundred milliseconds. Nothing in it is
/// used again.
class Leftovers {
public:
    /// `shed` destroys at most that many of its parts and answers how many: fewer once it has no more, and then what is
    /// left of it goes at once.
    template <class Parts>
    requires requires(Parts& parts, std::size_t most) {
        { parts.shed(most) } -> std::same_as<std::size_t>;
    }
    void add(Parts parts) { waiting_.push_back(std::make_unique<Held<Parts>>(std::move(parts))); }

    bool empty() const { return waiting_.empty(); }

    /// The first added first, a few parts at a time until the time has come.
    void shed(std::chrono::steady_clock::time_point until);

    void clear() { waiting_.clear(); }

private:
    struct Shedding {
        virtual ~Shedding() = default;
        virtual std::size_t shed(std::size_t most) = 0;
    };

    template <class Parts>
    struct Held final : Shedding {
        explicit Held(Parts held) : parts(std::move(held)) {}
        std::size_t shed(std::size_t most) override { return parts.shed(most); }
        Parts parts;
    };

    std::deque<std::unique_ptr<Shedding>> waiting_;
};

}  // namespace dravik::addin
