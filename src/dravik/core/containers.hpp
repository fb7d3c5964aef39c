#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

namespace dravik {

/// Splits the elements that match off a map or a set, into a container of their own for the caller to destroy when it
/// likes. Where most match, it is those that do not that move, to a new container that takes the old one's place, so
/// that the cost is the smaller side's: a workbook that holds most of a table leaves it without a step for each of its
/// elements.
template <class Container, class Predicate>
Container split_off_if(Container& container, Predicate matches) {
    std::vector<typename Container::iterator> matching;
    std::vector<typename Container::iterator> others;
    for (auto element = container.begin(); element != container.end(); ++element)
        (matches(*element) ? matching : others).push_back(element);
    const bool most_match = matching.size() > others.size();
    Container moved;
    for (const auto element : most_match ? others : matching)
        moved.insert(moved.end(), container.extract(element));
    if (most_match) std::swap(container, moved);
    return moved;
}

/// Destroys at most that many of the container's elements, and answers how many.
template <class Container>
std::size_t shed_elements(Container& container, std::size_t most) {
    std::size_t count = 0;
    for (; count < most && !container.empty(); ++count)
        container.erase(container.begin());
    return count;
}

/// Destroys at most that many of the last elements, and answers how many.
template <class T>
std::size_t shed_last(std::vector<T>& parts, std::size_t most) {
    const std::size_t count = std::min(most, parts.size());
    parts.erase(parts.end() - static_cast<std::ptrdiff_t>(count), parts.end());
    return count;
}

/// Indices by key, in a sorted table rather than a hashed one: one allocation where tens of thousands of keys would
/// each take a node.
template <class Key>
class SortedIndex {
public:
    explicit SortedIndex(std::vector<std::pair<Key, std::size_t>> entries) : entries_(std::move(entries)) {
        std::ranges::sort(entries_);
    }

    /// The least index of the key; none where it has none.
    std::optional<std::size_t> find(const Key& key) const {
        const auto found = std::ranges::lower_bound(entries_, key, {}, &std::pair<Key, std::size_t>::first);
        return found != entries_.end() && found->first == key ? std::optional(found->second) : std::nullopt;
    }

private:
    std::vector<std::pair<Key, std::size_t>> entries_;
};

}  // namespace dravik
