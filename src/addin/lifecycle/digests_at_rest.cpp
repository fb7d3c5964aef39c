#include "addin/lifecycle/digests_at_rest.hpp"

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

#include "addin/registry/tracked_cells.hpp"

namespace dravik::addin {

bool DigestsAtRest::holds_for(const WorkbookRegistry& registry, const WorkbookEntry& entry) {
    Key key{registry.cells().places_revision(), digests_kept_anywhere(), registry.tracked_cell_count(), {}};
    key.sheets.reserve(entry.sheets.size());
    for (const auto& [sheet, recorded] : entry.sheets)
        key.sheets.push_back(sheet);
    if (key_ == key) return true;
    key_ = std::move(key);
    gathered_.clear();
    // Its room is kept for the next gathering, unless the workbook has lost most of its cells.
    if (gathered_.capacity() > 2 * key_->cells) gathered_.shrink_to_fit();
    resume_.reset();
    whole_ = false;
    shapes_.clear();
    shapes_counted_ = 0;
    return false;
}

std::optional<std::vector<CellDigest>> DigestsAtRest::of_sheet(const WorkbookRegistry& registry,
                                                               const WorkbookEntry& entry, SheetId sheet) const {
    if (!whole_ || !entry.sheets.contains(sheet)) return std::nullopt;
    const auto of = [](const KeptDigest& cell) { return cell.digest.cell.sheet; };
    const auto [first, end] = std::ranges::equal_range(gathered_, sheet, {}, of);
    std::vector<CellDigest> digests;
    digests.reserve(static_cast<std::size_t>(end - first));
    for (auto cell = first; cell != end; ++cell) {
        digests.push_back(cell->digest);
        // Failing cells are given their labels without the digests being gathered again.
        if (cell->digest.shows_an_error) digests.back().label = registry.cells().label(cell->digest.cell);
    }
    return digests;
}

void DigestsAtRest::count_shapes(std::size_t most) {
    if (!whole_ || shapes_counted_ == gathered_.size()) return;
    for (; shapes_counted_ < gathered_.size() && most > 0; ++shapes_counted_, --most)
        if (const auto& shape = gathered_[shapes_counted_].shape) ++shapes_[*shape];
    if (shapes_counted_ < gathered_.size()) return;
    // Told once, so that a pass at rest looks up no shape for each cell that it takes.
    for (KeptDigest& cell : gathered_)
        cell.only_of_its_shape = cell.shape && shapes_.at(*cell.shape) == 1;
    shapes_.clear();
}

void DigestsAtRest::gather(const CellId& from, std::vector<KeptDigest> from_on, bool reached_end,
                           std::optional<std::vector<KeptDigest>> from_start, const CellId& next) {
    if (whole_) return;
    // A slice that goes on from another cell than the last one reached would leave a gap: the gathering starts again
    // from the workbook's first cell, where a slice begins or goes round to.
    if (resume_ != from) {
        gathered_.clear();
        resume_.reset();
    }
    if (from == CellId()) resume_ = from;
    // Grown once, so that no slice copies what the others gathered.
    if (gathered_.capacity() < key_->cells) gathered_.reserve(key_->cells);
    if (resume_) {
        std::ranges::move(from_on, std::back_inserter(gathered_));
        if (reached_end)
            whole_ = true;
        else
            resume_ = next;
        return;
    }
    if (!from_start) return;
    gathered_.clear();
    std::ranges::move(*from_start, std::back_inserter(gathered_));
    // A slice that went round to the cell that it began at has visited every cell.
    if (next == CellId()) {
        std::ranges::move(from_on, std::back_inserter(gathered_));
        whole_ = true;
        return;
    }
    resume_ = next;
}

}  // namespace dravik::addin
