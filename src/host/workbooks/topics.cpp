/*
 * Holds each subscription twice, by topic and by cell, so that a cell is released without
 * searching other cells' topics; both maps must change together.
 */
#include "host/workbooks/topics.hpp"

namespace dravik::host {

void Topics::subscribe(Cell& cell, const std::string& topic) {
    // The multimap would keep a repeat, and `release` would then look for a topic already erased.
    if (by_topic_[topic].insert(&cell).second) by_cell_.emplace(&cell, topic);
    abandoned_.erase(topic);
}

void Topics::release(Cell& cell) {
    const auto [first, end] = by_cell_.equal_range(&cell);
    for (auto subscription = first; subscription != end; ++subscription) {
        const auto topic = by_topic_.find(subscription->second);
        topic->second.erase(&cell);
        if (!topic->second.empty()) continue;
        // Copied before the erase, which destroys the key.
        abandoned_.insert(topic->first);
        by_topic_.erase(topic);
    }
    by_cell_.erase(first, end);
}

std::vector<Cell*> Topics::subscribers(const std::string& topic) const {
    const auto entry = by_topic_.find(topic);
    if (entry == by_topic_.end()) return {};
    return {entry->second.begin(), entry->second.end()};
}

std::vector<std::string> Topics::take_abandoned() {
    std::vector<std::string> topics(abandoned_.begin(), abandoned_.end());
    abandoned_.clear();
    return topics;
}

}  // namespace dravik::host
