#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

namespace dravik {

/// Takes the elements that match out of a map or a set, for the caller to destroy when it likes.
template <class Container, class Predicate>
std::vector<typename Container::node_type> extract_if(Container& container, Predicate matches) {
    std::vector<typename Container::node_type> taken;
    for (auto element = container.begin(); element != container.end();)
        if (matches(*element))
            taken.push_back(container.extract(element++));
        else
            ++element;
    return taken;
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
