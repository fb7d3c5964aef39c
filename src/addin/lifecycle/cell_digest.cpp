/*
 * Takes read-only snapshots of the registry's tracked cells for the passes. Results are copies, so
 * a caller may change the registry while going through them. Sheet walks rely on cells being
 * ordered by sheet first.
 */
#include "addin/lifecycle/cell_digest.hpp"

#include <vector>

#include "addin/registry/tracked_cells.hpp"

namespace dravik::addin {

CellDigest digest_of(const CellId& cell, const TrackedCell& tracked) {
    const PlaceDigests& digests = tracked.digests;
    // Filled by position, so the order must match the fields of CellDigest; `checks_handle` is not
    // given and stays true.
    return {cell, digests.formula, digests.handle, tracked.shows_an_error, digests.until_called, tracked.label};
}

std::vector<CellDigest> digests_of_sheet(const WorkbookRegistry& registry, SheetId sheet) {
    std::vector<CellDigest> digests;
    registry.cells().visit_from(CellId{.sheet = sheet}, [&](const CellId& cell, const TrackedCell& tracked) {
        // Returning false ends the visit, so cells of later sheets are not walked.
        if (cell.sheet != sheet) return false;
        digests.push_back(digest_of(cell, tracked));
        return true;
    });
    return digests;
}

std::size_t tracked_cells_of(const WorkbookRegistry& registry, SheetId sheet) {
    std::size_t cells = 0;
    registry.cells().visit_from(CellId{.sheet = sheet}, [&](const CellId& cell, const TrackedCell&) {
        if (cell.sheet != sheet) return false;
        ++cells;
        return true;
    });
    return cells;
}

std::vector<CellId> failing_cells(const WorkbookRegistry& registry, const std::set<SheetId>& sheets) {
    const std::set<CellId>& failing = registry.cells().failing_cells();
    std::vector<CellId> cells;
    // The set yields sheets in ascending order, which keeps the joined result in cell order; a
    // sheet without failing cells adds nothing.
    for (const SheetId sheet : sheets)
        for (auto cell = failing.lower_bound(CellId{.sheet = sheet}); cell != failing.end() && cell->sheet == sheet;
             ++cell)
            cells.push_back(*cell);
    return cells;
}

}  // namespace dravik::addin
