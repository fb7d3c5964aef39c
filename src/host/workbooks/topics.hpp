#pragma once

#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace dravik::host {

struct Cell;

/// Real-time data: the topics to which each cell subscribed during its last calculation.
class Topics {
public:
    void subscribe(Cell& cell, const std::string& topic);

    /// Ends all of the cell's subscriptions.
    void release(Cell& cell);

    std::vector<Cell*> subscribers(const std::string& topic) const;

    /// The topics that have lost their last cell since the last call, and have not found another.
    std::vector<std::string> take_abandoned();

private:
    std::unordered_map<std::string, std::unordered_set<Cell*>> by_topic_;
    std::unordered_multimap<Cell*, std::string> by_cell_;
    std::set<std::string> abandoned_;
};

}  // namespace dravik::host
