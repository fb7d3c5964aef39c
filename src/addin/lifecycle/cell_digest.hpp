#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <vector>

#include "addin/registry/workbook_registry.hpp"
#include "addin/xl/cell_id.hpp"

namespace dravik::addin {

/// What a pass keeps of a tracked cell to find it as it was, which at rest all are: digests of its formula, where that
/// is known, and of the handle that Excel shows in it, where it shows one.
struct CellDigest {
    CellId cell;
    std::optional<std::size_t> formula;
    std::optional<std::size_t> handle;
    /// Its last call, which its formula is, failed.
    bool shows_an_error = false;
    /// The digest of what a pass took its place to show until the cell's next call, 0 for what is no text: while the
    /// place shows that, the cell is as it was, for Excel has yet to calculate it and show its own answer there.
    std::optional<std::size_t> shown_until_called;
    /// The label that Excel keeps with the cell, 0 for none.
    std::uint64_t label = 0;
    /// Whether a pass compares the handle shown at its place with the cell's: not at rest where no other tracked cell's
    /// formula has the shape of its formula, since none that Excel moved there can then show its formula.
    bool checks_handle = true;
};

/// A cell's label where Excel would not take one, which is then not asked again while the cell is tracked.
inline constexpr std::uint64_t label_refused = ~std::uint64_t(0);

/// As the registry keeps it.
CellDigest digest_of(const CellId& cell, const TrackedCell& tracked);

/// The digests of all the sheet's tracked cells, in order: what changed on a sheet is followed from all its cells, not
/// from the slice that a pass checks at rest.
std::vector<CellDigest> digests_of_sheet(const WorkbookRegistry& registry, SheetId sheet);

/// How many cells of the sheet the registry tracks.
std::size_t tracked_cells_of(const WorkbookRegistry& registry, SheetId sheet);

/// The tracked cells of the sheets whose last calls failed, in order. Excel shows the same error for each, so that
/// where lines came or went beside them, only a call made afresh tells whose message each place shows; and such calls
/// fail fast.
std::vector<CellId> failing_cells(const WorkbookRegistry& registry, const std::set<SheetId>& sheets);

}  // namespace dravik::addin
