#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <vector>

#include "addin/lifecycle/cell_moves.hpp"
#include "addin/lifecycle/formula_reader.hpp"
#include "addin/lifecycle/shifted_rows.hpp"
#include "addin/platform/automation_object.hpp"
#include "addin/workbooks/workbooks.hpp"
#include "addin/xl/cell_id.hpp"

// Where the cells that went from the sheets that a pass followed, to no place there, have gone on the workbook's other
// sheets: a few are found by the handles that they show, which Excel finds, and more in what each sheet shows, read
// whole, a sheet a pass. Those found nowhere are forgotten, as the edit's event would have had it.
namespace dravik::addin {

/// Why a pass follows a sheet whole.
enum class Unsettling : std::uint8_t {
    /// A tracked cell's place differs from what the cell was.
    Differs,
    /// The pass has not seen the sheet before, which may hold formulas of ours that no tracked cell holds.
    Unseen,
    /// Its cells called in a calculation that Excel told nothing of, as while a macro has turned events off: rows
    /// or columns may have moved them there and away again.
    CalledUnheard,
    /// Its used range grew or shrank, with no event that told of it. Lines that came and went unseen leave the
    /// cells beside them where others were calculated, so that a sheet from which a cell has gone is calculated
    /// again, as an unseen one is.
    LinesChanged,
    /// A cell that shows an error is not the one that its place held: lines may have come and gone there and been
    /// written again as they stood.
    LabelLost,
};

/// What is left to follow of a workbook, a few sheets a pass: the sheets found unsettled, and why; the cells gone from
/// followed sheets, which are sought on the others before they are forgotten, the sheets still to search, and those of
/// the followed sheets whose lines may have come and gone; and the moves still to make.
struct Following {
    std::map<SheetId, Unsettling> sheets;
    std::vector<MovingCell> sought;
    std::vector<SheetId> to_search;
    std::set<SheetId> lines_changed;
    PendingShifts shifts;
    /// The used ranges of the sheets whose lines came and went, as they were before.
    std::map<SheetId, CellArea> used_before;

    bool is_settled() const { return sheets.empty() && sought.empty() && !shifts.shifting; }
};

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
