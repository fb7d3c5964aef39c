#include "dravik/core/containers.hpp"

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include <gtest/gtest.h>

namespace dravik {
namespace {

TEST(Containers, ExtractIfTakesWhatMatchesAndLeavesTheRest) {
    const auto odd = [](const auto& entry) { return entry.first % 2 == 1; };
    std::map<int, std::string> ordered{{1, "a"}, {2, "b"}, {3, "c"}, {5, "d"}};
    std::unordered_map<int, std::string> hashed(ordered.begin(), ordered.end());

    const auto taken = extract_if(ordered, odd);
    std::vector<int> keys;
    for (const auto& node : taken)
        keys.push_back(node.key());
    EXPECT_EQ(keys, (std::vector<int>{1, 3, 5}));
    EXPECT_EQ(ordered, (std::map<int, std::string>{{2, "b"}}));

    EXPECT_EQ(extract_if(hashed, odd).size(), 3U);
    EXPECT_EQ(hashed, (std::unordered_map<int, std::string>{{2, "b"}}));
    EXPECT_TRUE(extract_if(hashed, odd).empty());
}

TEST(Containers, SortedIndexFindsTheLeastIndexOfAKey) {
    const SortedIndex<int> index({{7, 2}, {3, 0}, {7, 1}, {5, 3}});
    EXPECT_EQ(index.find(7), 1U);
    EXPECT_EQ(index.find(3), 0U);
    EXPECT_EQ(index.find(4), std::nullopt);
    EXPECT_EQ(index.find(9), std::nullopt);
}

}  // namespace
}  // namespace dravik
