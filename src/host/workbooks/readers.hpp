#pragma once

#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "host/formulas/address.hpp"

namespace dravik::host {

struct Cell;

/// Which formula cells watch which areas of one sheet.
class Readers {
public:
    void add(const Area& area, Cell& reader);

    /// Does nothing when the reader does not watch that area.
    void remove(const Area& area, Cell& reader);

    /// Appends those that watch the position, in no particular order.
    void collect(Position position, std::vector<Cell*>& readers) const;

private:
    std::unordered_map<Area, std::unordered_set<Cell*>, AddressHash> by_area_;
    /// The areas of more than one cell, under each strip that they touch. A strip is some rows of one column.
    std::unordered_map<Position, std::unordered_set<Area, AddressHash>, AddressHash> ranges_by_strip_;
};

}  // namespace dravik::host
