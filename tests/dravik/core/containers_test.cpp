/*
 * Checks the container helpers: splitting a map in two by a predicate, shedding a number of
 * elements, and looking up the least index stored for a key. Ordered and hashed maps with the same
 * entries go through the same split.
 */
#include "dravik/core/containers.hpp"

#include <algorithm>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include <gtest/gtest.h>

namespace dravik {
namespace {

// Whichever side is the smaller moves, and every element keeps its address: others may point at it.
TEST(Containers, SplitOffIfLeavesWhatDoesNotMatchWhereverItWas) {
    // Against the three even keys these starts give 6, 5, 4 and 1 odd ones, so that the part taken
    // is sometimes the larger and sometimes the smaller.
    for (const int first_odd : {0, 1, 2, 5}) {
        SCOPED_TRACE(first_odd);
        std::map<int, std::string> ordered{{0, "a"}, {2, "b"}, {4, "c"}};
        for (int odd = 2 * first_odd + 1; odd < 12; odd += 2)
            ordered.emplace(odd, "odd");
        std::unordered_map<int, std::string> hashed(ordered.begin(), ordered.end());
        const std::string* even = &ordered.at(2);
        const std::string* odd = ordered.contains(11) ? &ordered.at(11) : nullptr;
        const std::size_t odd_count = ordered.size() - 3;
        const auto is_odd = [](const auto& entry) { return entry.first % 2 == 1; };

        const auto taken = split_off_if(ordered, is_odd);
        EXPECT_EQ(ordered, (std::map<int, std::string>{{0, "a"}, {2, "b"}, {4, "c"}}));
        EXPECT_EQ(taken.size(), odd_count);
        EXPECT_TRUE(std::ranges::all_of(taken, is_odd));
        EXPECT_EQ(&ordered.at(2), even);
        if (odd) {
            EXPECT_EQ(&taken.at(11), odd);
        }

        auto hashed_taken = split_off_if(hashed, is_odd);
        EXPECT_EQ(hashed, (std::unordered_map<int, std::string>{{0, "a"}, {2, "b"}, {4, "c"}}));
        EXPECT_EQ(hashed_taken.size(), odd_count);
        EXPECT_EQ(shed_elements(hashed_taken, 2), std::min<std::size_t>(2, odd_count));
        // Asking for more than is left sheds just the rest: of six elements the calls shed 2 and
        // then 4, of one element 1 and then 0.
        EXPECT_EQ(shed_elements(hashed_taken, 10), odd_count - std::min<std::size_t>(2, odd_count));
        EXPECT_TRUE(hashed_taken.empty());
    }
}

TEST(Containers, SortedIndexFindsTheLeastIndexOfAKey) {
    // Pairs are key and index, given unsorted. Key 7 has indices 2 and 1; the absent keys 4 and 9
    // lie between the stored keys and past the last.
    const SortedIndex<int> index({{7, 2}, {3, 0}, {7, 1}, {5, 3}});
    EXPECT_EQ(index.find(7), 1U);
    EXPECT_EQ(index.find(3), 0U);
    EXPECT_EQ(index.find(4), std::nullopt);
    EXPECT_EQ(index.find(9), std::nullopt);
}

}  // namespace
}  // namespace dravik
