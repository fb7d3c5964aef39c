#include "addin/lifecycle/cell_labels.hpp"

#include <random>

#include "addin/lifecycle/excel_objects.hpp"
#include "dravik/core/format.hpp"

namespace dravik::addin {

CellLabels::CellLabels(Workbooks& workbooks) : workbooks_(workbooks) {
    std::random_device random;
    prefix_ = formatted("vj{:08x}{:08x}.", random(), random());
}

std::set<SheetId> CellLabels::check(WorkbookId workbook, const std::map<SheetId, AutomationObject>& worksheets,
                                    std::span<const CellDigest> failing) {
    std::set<SheetId> lost;
    for (const CellDigest& digest : failing) {
        const auto worksheet = worksheets.find(digest.cell.sheet);
        if (worksheet == worksheets.end() || lost.contains(digest.cell.sheet)) continue;
        const CellArea place{digest.cell.row, digest.cell.column, digest.cell.row + 1, digest.cell.column + 1};
        const auto range = worksheet->second.get_object("Range", {address_of(place)});
        if (!range) continue;
        if (digest.label) {
            const auto shown = range->get_text("ID");
            if (!shown || *shown == text_of(digest.label)) continue;
            lost.insert(digest.cell.sheet);
            // Any label of the sheet's may stand at another cell now.
            if (WorkbookRegistry* registry = workbooks_.registries().find(workbook)) {
                for (const CellId& cell : failing_cells(*registry, {digest.cell.sheet}))
                    if (registry->label(cell) != label_refused) registry->note_label(cell, 0);
            }
            continue;
        }
        const std::uint64_t label = ++given_;
        const bool given = range->put("ID", text_of(label)).has_value();
        // Looked up anew, since an event inside an automation call may have released the registry.
        if (WorkbookRegistry* registry = workbooks_.registries().find(workbook))
            registry->note_label(digest.cell, given ? label : label_refused);
    }
    return lost;
}

std::string CellLabels::text_of(std::uint64_t label) const {
    return prefix_ + std::to_string(label);
}

}  // namespace dravik::addin
