/*
 * Finds the formulas that read a given cell. Readers are kept by exact area, and larger areas are
 * also listed under strips of rows, so a lookup tests only the ranges near the cell.
 */
#include "host/workbooks/readers.hpp"

namespace dravik::host {
namespace {

constexpr std::int32_t strip_rows = 32;

// Rows count from 0, so row 40 lies in strip 1, which covers rows 32 to 63.
Position strip_of(Position cell) {
    return {cell.row / strip_rows, cell.column};
}

Area strips_of(const Area& area) {
    return {strip_of(area.first), strip_of(area.last)};
}

}  // namespace

void Readers::add(const Area& area, Cell& reader) {
    const auto [entry, is_new] = by_area_.try_emplace(area);
    entry->second.insert(&reader);
    // Strips list areas, not readers, so only an area's first reader enters it, and only its last
    // takes it out.
    if (is_new && area.size() > 1)
        strips_of(area).for_each([&](Position strip) { ranges_by_strip_[strip].insert(area); });
}

void Readers::remove(const Area& area, Cell& reader) {
    const auto entry = by_area_.find(area);
    if (entry == by_area_.end()) return;
    entry->second.erase(&reader);
    if (!entry->second.empty()) return;
    by_area_.erase(entry);
    if (area.size() > 1) strips_of(area).for_each([&](Position strip) { ranges_by_strip_[strip].erase(area); });
}

void Readers::collect(Position position, std::vector<Cell*>& readers) const {
    const auto collect_area = [&](const Area& area) {
        if (const auto entry = by_area_.find(area); entry != by_area_.end())
            readers.insert(readers.end(), entry->second.begin(), entry->second.end());
    };
    collect_area(Area::of(position));
    if (const auto ranges = ranges_by_strip_.find(strip_of(position)); ranges != ranges_by_strip_.end())
        for (const Area& range : ranges->second)
            if (range.contains(position)) collect_area(range);
}

}  // namespace dravik::host
