/*
 * Writes a text of its own into the Range.ID of failing cells and later reads it back to tell
 * whether the same cell still stands there. The sheets that the reading finds lost are passed to
 * the labelling, which leaves them out. Both work from digests taken earlier, while the labels
 * themselves are noted in the registry.
 */
#include "addin/lifecycle/cell_labels.hpp"

#include <random>

#include "addin/lifecycle/excel_objects.hpp"
#include "dravik/core/format.hpp"

namespace dravik::addin {

CellLabels::CellLabels(Workbooks& workbooks) : workbooks_(workbooks) {
    std::random_device random;
    // The count starts again at 1 with each object, so the random part keeps labels apart from
    // those of earlier ones: draws of 0x1a and 0x2b make the first label "vj0000001a0000002b.1".
    prefix_ = formatted("vj{:08x}{:08x}.", random(), random());
}

std::set<SheetId> CellLabels::sheets_of_lost_labels(WorkbookId workbook,
                                                    const std::map<SheetId, AutomationObject>& worksheets,
                                                    std::span<const CellDigest> failing) {
    std::set<SheetId> lost;
    for (const CellDigest& digest : failing) {
        // One mismatch settles a sheet, so its other cells cost no more calls.
        if (!digest.label || lost.contains(digest.cell.sheet)) continue;
        const auto range = range_of(worksheets, digest.cell);
        if (!range) continue;
        const auto shown = range->get_text("ID");
        // An ID that cannot be read proves nothing and does not make the sheet lost.
        if (!shown || *shown == text_of(digest.label)) continue;
        lost.insert(digest.cell.sheet);
        // Any label of the sheet's may stand at another cell now.
        if (WorkbookRegistry* registry = workbooks_.registries().find(workbook)) {
            // Zero lets a later pass label the cell again, while a refusal is kept.
            for (const CellId& cell : failing_cells(*registry, {digest.cell.sheet}))
                if (registry->cells().label(cell) != label_refused) registry->cells().note_label(cell, 0);
        }
    }
    return lost;
}

void CellLabels::give_labels(WorkbookId workbook, const std::map<SheetId, AutomationObject>& worksheets,
                             std::span<const CellDigest> failing, const std::set<SheetId>& lost) {
    for (const CellDigest& digest : failing) {
        // A refused label is not zero, so such cells are passed over too.
        if (digest.label || lost.contains(digest.cell.sheet)) continue;
        const auto range = range_of(worksheets, digest.cell);
        if (!range) continue;
        // The number is used up even when Excel refuses it, so no two cells share one.
        const std::uint64_t label = ++given_;
        const bool given = range->put("ID", text_of(label)).has_value();
        // Looked up anew, since an event inside an automation call may have released the registry.
        if (WorkbookRegistry* registry = workbooks_.registries().find(workbook))
            registry->cells().note_label(digest.cell, given ? label : label_refused);
    }
}

std::optional<AutomationObject> CellLabels::range_of(const std::map<SheetId, AutomationObject>& worksheets,
                                                     const CellId& cell) {
    const auto worksheet = worksheets.find(cell.sheet);
    if (worksheet == worksheets.end()) return std::nullopt;
    auto range =
        worksheet->second.get_object("Range", {address_of({cell.row, cell.column, cell.row + 1, cell.column + 1})});
    if (!range) return std::nullopt;
    return *std::move(range);
}

std::string CellLabels::text_of(std::uint64_t label) const {
    return prefix_ + std::to_string(label);
}

}  // namespace dravik::addin
