#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <vector>

#include "addin/lifecycle/cell_moves.hpp"
#include "addin/lifecycle/following.hpp"
#include "addin/lifecycle/formula_reader.hpp"
#include "addin/platform/automation_object.hpp"
#include "addin/workbooks/workbooks.hpp"
#include "addin/xl/cell_id.hpp"

// Where the cells that went from the sheets that a pass followed, to no place there, have gone on the workbook's other
// sheets: a few are found by the handles that they show, which Excel finds, and more in what each sheet shows, read
// whole, a sheet a pass. Those found nowhere are forgotten, as the edit's event would have had it.
namespace dravik::addin {

/// The cells gone from the sheets are sought on the others, `elsewhere`, in the passes after.
void seek_elsewhere(std::vector<MovingCell> sought, const std::map<SheetId, Unsettling>& sheets,
                    const std::set<SheetId>& elsewhere, Following& following);

/// Seeks the cells that `Following` holds as sought, on the sheets that it holds to search. Each registry is looked up
/// anew after every automation call, since an event that arrives inside one may have released it or moved the cells.
class SoughtCells {
public:
    /// Both must outlive this.
    SoughtCells(Workbooks& workbooks, KnownFormulaProperties& formula_properties)
        : workbooks_(workbooks), formula_properties_(formula_properties) {}

    /// Looks for the sought cells on the sheet, each where it shows its handle, and moves those found there; answers
    /// how many cells it read.
    PlatformResult<std::size_t> search_sheet(WorkbookId workbook, const std::map<SheetId, AutomationObject>& worksheets,
                                             SheetId sheet, Following& following, bool r1c1);
    /// The places of the worksheet that show the handles of the sought cells, each at one place only, and hold a
    /// formula of ours but no tracked cell.
    PlatformResult<std::vector<Candidate>> places_showing(WorkbookId workbook, const AutomationObject& worksheet,
                                                          SheetId sheet, std::span<const MovingCell> sought, bool r1c1);
    /// The sought cells that were found nowhere are gone.
    PlatformResult<> forget_sought(WorkbookId workbook, const std::map<SheetId, AutomationObject>& worksheets,
                                   Following& following);

private:
    Workbooks& workbooks_;
    KnownFormulaProperties& formula_properties_;
};

}  // namespace dravik::addin
