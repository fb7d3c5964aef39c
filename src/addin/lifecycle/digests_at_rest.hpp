#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "addin/lifecycle/cell_digest.hpp"
#include "addin/registry/workbook_registry.hpp"
#include "addin/workbooks/workbook_table.hpp"
#include "addin/xl/cell_id.hpp"

namespace dravik::addin {

/// A cell's digests, as a pass at rest checks it, and the characters of its formula.
struct KeptDigest {
    CellDigest digest;
    std::size_t characters = 0;
    std::optional<std::size_t> shape;
    /// Once the whole's shapes are counted: no other of its cells has a formula of this one's shape.
    bool only_of_its_shape = false;
};

/// The digests of a workbook's tracked cells, as the slices that the passes at rest check gather them, kept while no
/// cell of any workbook is tracked, moved, forgotten or given other digests, and the workbook's recorded sheets stay:
/// a pass at rest then takes its slice from them, rather than from every tracked cell that the registry keeps, which is
/// most of its cost. A failing cell's label, which the passes give and read, is looked up in the registry anew. What
/// the slices gather in turn is kept only once they have gone round the workbook from its first cell, so that no pass
/// reads more of the registry than its slice.
class DigestsAtRest {
public:
    /// Whether what was gathered still holds for the workbook's registry and its recorded sheets; when not, it is
    /// dropped.
    bool holds_for(const WorkbookRegistry& registry, const WorkbookEntry& entry);

    /// All the tracked cells of the recorded sheets, in order, once the slices have gone round the workbook.
    const std::vector<KeptDigest>* whole() const { return whole_ ? &gathered_ : nullptr; }

    /// The whole's cells of the sheet, in order, as `digests_of_sheet` gives them from the registry; none when the
    /// whole is not gathered or does not hold the sheet.
    std::optional<std::vector<CellDigest>> of_sheet(const WorkbookRegistry& registry, const WorkbookEntry& entry,
                                                    SheetId sheet) const;

    /// Counts the shapes of the formulas of up to that many more of the whole's cells.
    void count_shapes(std::size_t most);

    /// Whether the whole's cells are counted, and no other of them has a formula of the shape of this one's.
    bool is_only_of_shape(const KeptDigest& cell) const {
        return whole_ && shapes_counted_ == gathered_.size() && cell.only_of_its_shape;
    }

    /// A slice checked from `from`, up to `next`: the cells that it visited from there on, in order, and whether that
    /// reached the last tracked cell; then, where it went round to the start, those from the workbook's first cell.
    void gather(const CellId& from, std::vector<KeptDigest> from_on, bool reached_end,
                std::optional<std::vector<KeptDigest>> from_start, const CellId& next);

private:
    struct Key {
        std::uint64_t places_revision = 0;
        std::uint64_t digests_kept = 0;
        std::size_t cells = 0;
        std::vector<SheetId> sheets;
        bool operator==(const Key&) const = default;
    };

    std::optional<Key> key_;
    /// The tracked cells from the workbook's first, in order, up to `resume_`, where the next slice goes on.
    std::vector<KeptDigest> gathered_;
    std::optional<CellId> resume_;
    bool whole_ = false;
    /// How many formulas of each shape the first `shapes_counted_` cells of the whole have, until all are counted and
    /// each cell is told whether it is the only one of its shape.
    std::unordered_map<std::size_t, std::uint32_t> shapes_;
    std::size_t shapes_counted_ = 0;
};

}  // namespace dravik::addin
