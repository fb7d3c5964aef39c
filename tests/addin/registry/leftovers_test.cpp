/*
 * Gives Leftovers objects that write to a journal as their parts die, then reads from it what was
 * shed, in what order and how much at a time. One test sheds against a deadline, the other down to
 * a bound on the parts waiting.
 */
#include "addin/registry/leftovers.hpp"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "dravik/core/containers.hpp"

namespace dravik::addin {
namespace {

/// Parts that note their destruction, and then the whole's.
struct Noted {
    struct Part {
        std::vector<std::string>* journal;
        std::string name;
        Part(std::vector<std::string>* noted_in, std::string part_name)
            : journal(noted_in), name(std::move(part_name)) {}
        // The source loses its journal, so a part is noted once however often a growing vector or
        // Leftovers moves it.
        Part(Part&& other) noexcept : journal(std::exchange(other.journal, nullptr)), name(std::move(other.name)) {}
        Part& operator=(Part&& other) noexcept {
            journal = std::exchange(other.journal, nullptr);
            name = std::move(other.name);
            return *this;
        }
        ~Part() {
            if (journal) journal->push_back(name);
        }
    };

    Noted(std::vector<std::string>& journal, const std::string& name, int count) : whole(&journal, name) {
        // Names count down, so the last part in the vector, where shed_last begins, is numbered 0.
        for (int part = 0; part < count; ++part)
            parts.emplace_back(&journal, name + std::to_string(count - 1 - part));
    }

    std::size_t shed(std::size_t most) { return shed_last(parts, most); }
    std::size_t size() const { return parts.size(); }

    // Declared before parts and so destroyed after them: the whole's name follows its last part's
    // in the journal.
    Part whole;
    std::vector<Part> parts;
};

TEST(Leftovers, ShedsTheFirstAddedFirstAFewPartsAtATimeOnceTheTimeIsUp) {
    std::vector<std::string> journal;
    Leftovers leftovers;
    leftovers.add(Noted(journal, "a", 40));
    leftovers.add(Noted(journal, "b", 3));
    ASSERT_TRUE(journal.empty());

    // The default time point is already past, yet one batch of 16 parts still goes. Sorting the
    // names leaves the order within the batch open.
    leftovers.shed({});
    std::vector<std::string> first = journal;
    std::ranges::sort(first);
    EXPECT_EQ(first, (std::vector<std::string>{"a0", "a1", "a10", "a11", "a12", "a13", "a14", "a15", "a2", "a3", "a4",
                                               "a5", "a6", "a7", "a8", "a9"}));

    leftovers.shed(std::chrono::steady_clock::now() + std::chrono::hours(1));
    EXPECT_TRUE(leftovers.empty());
    ASSERT_EQ(journal.size(), 40U + 1 + 3 + 1);
    // These are entries 40 to 43 of 45: "a" after its 40 parts, then the three parts of b.
    std::vector<std::string> last(journal.end() - 5, journal.end() - 1);
    std::ranges::sort(last);
    EXPECT_EQ(last, (std::vector<std::string>{"a", "b0", "b1", "b2"}));
    EXPECT_EQ(journal.back(), "b");
}

TEST(Leftovers, ShedsTheFirstAddedAtOnceDownToTheMostThatMayWait) {
    // Workbooks closed one after another, with no pass between them to shed what they leave.
    std::vector<std::string> journal;
    Leftovers leftovers(50);
    leftovers.shed_to_bound();
    leftovers.add(Noted(journal, "a", 40));
    leftovers.shed_to_bound();
    leftovers.add(Noted(journal, "b", 30));
    EXPECT_TRUE(journal.empty());
    leftovers.shed_to_bound();
    // 40 + 30 = 70 parts wait, 20 over the bound, and those 20 come from a.
    EXPECT_EQ(journal.size(), 20U);
    EXPECT_EQ(leftovers.parts_waiting(), 50U);

    // More than may wait, and then the first two whole, each after its parts, and half of the third.
    leftovers.add(Noted(journal, "c", 100));
    EXPECT_EQ(leftovers.parts_waiting(), 150U);
    leftovers.shed_to_bound();
    EXPECT_EQ(leftovers.parts_waiting(), 50U);
    // Of 150 parts 100 go: the last 20 of a, the 30 of b and 50 of c. The two wholes are noted as
    // well but do not count as parts.
    ASSERT_EQ(journal.size(), 40U + 1 + 30 + 1 + 50);
    EXPECT_EQ(journal[40], "a");
    EXPECT_EQ(journal[71], "b");

    leftovers.shed(std::chrono::steady_clock::now() + std::chrono::hours(1));
    EXPECT_TRUE(leftovers.empty());
    EXPECT_EQ(leftovers.parts_waiting(), 0U);
    EXPECT_EQ(journal.size(), 40U + 1 + 30 + 1 + 100 + 1);
}

}  // namespace
}  // namespace dravik::addin
