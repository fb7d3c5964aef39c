#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <utility>
#include <vector>

#include "addin/lifecycle/cell_digest.hpp"
#include "addin/lifecycle/cell_labels.hpp"
#include "addin/lifecycle/cell_moves.hpp"
#include "addin/lifecycle/following.hpp"
#include "addin/lifecycle/formula_reader.hpp"
#include "addin/lifecycle/row_shifts.hpp"
#include "addin/platform/automation_object.hpp"
#include "addin/registry/cell_area.hpp"
#include "addin/workbooks/workbooks.hpp"
#include "addin/xl/cell_id.hpp"

// The cells of a sheet where rows inserted or deleted unheard took them, as the definitions' handles tell in a few
// reads, moved a share at a pass, so that no pass holds Excel for the whole sheet.
namespace dravik::addin {

/// Rows that came and went on a sheet are told from its definitions' handles in at most this many reads of single
/// places, before the sheet is followed whole.
inline constexpr std::size_t most_places_read_for_shifts = 256;
/// Of the cells that rows coming and going moved, a pass moves at most this many, and the passes after the rest: moving
/// a cell costs Excel about what reading a few of its places would.
inline constexpr std::size_t most_cells_moved_at_a_pass = 1'500;

/// What the definitions' handles told of the rows that came and went on a sheet.
enum class ShiftsTold : std::uint8_t {
    /// The cells are followed where the rows took them, or are being, a share at a pass.
    Followed,
    /// The next pass tells more.
    Later,
    /// Nothing: the sheet is to be followed whole.
    Not,
};

/// The used ranges of the workbooks' sheets, as the last pass or event found them.
using UsedRanges = std::map<std::pair<WorkbookId, SheetId>, CellArea>;

/// Follows a sheet's tracked cells where rows inserted or deleted unheard took them. A few reads of the definitions'
/// places tell the shifts, or, where rows came and went in many places, a read of their blocks whole at the next pass;
/// a used range that grew or shrank otherwise than they tell holds something else, and the sheet is then followed
/// whole. The cells whose rows went are forgotten or sought elsewhere at once; the moves are made in an order in which
/// each goes to a free place, a share at a pass, so that what Excel shows at each place tells the cell that the
/// registry tracks there, and Excel calculates what they leave once the last is made. What was found no longer holds
/// once a call or a cell that came, moved or went has changed the registry between shares: the sheet is then followed
/// whole, as it stands. What the shares keep between passes is the workbook's `PendingShifts`.
class ShiftedRows {
public:
    /// All must outlive this.
    ShiftedRows(Workbooks& workbooks, KnownFormulaProperties& formula_properties, const UsedRanges& used_ranges,
                const CellLabels& labels)
        : workbooks_(workbooks), formula_properties_(formula_properties), used_ranges_(used_ranges), labels_(labels) {}

    /// Follows the sheet's cells, whose digests those are, where rows came and went, as the definitions' handles tell
    /// in a few reads, within the budget, which it lowers by the cells it reads.
    PlatformResult<ShiftsTold> follow(const WorkbookEntry& entry, const std::map<SheetId, AutomationObject>& worksheets,
                                      SheetId sheet, std::span<const CellDigest> digests, Following& following,
                                      std::size_t& budget, bool r1c1);
    /// Makes a share of the moves still to make, and answers whether it did: what the pass found of them no longer
    /// holds where the registry has changed since, and the sheet is then to be followed afresh.
    PlatformResult<bool> make_next_share(const WorkbookEntry& entry,
                                         const std::map<SheetId, AutomationObject>& worksheets, Following& following,
                                         std::size_t& budget, bool r1c1);

private:
    /// Whether the rows that came and went on the sheet of the cells, as found, moved the end of its used range where
    /// it is now, as they move every line below them: where it grew or shrank otherwise, it holds what they do not
    /// tell, as a line pasted below, and the sheet is to be followed whole.
    bool accounts_for_used_range(WorkbookId workbook, std::span<const CellDigest> cells, const RowShifts& shifts,
                                 const Following& following) const;
    /// Keeps the moves that the rows made for the passes after, or takes them now where this pass has room. `called`:
    /// a cell may have called since the rows came and went.
    PlatformResult<ShiftsTold> start_moves(const WorkbookEntry& entry,
                                           const std::map<SheetId, AutomationObject>& worksheets, SheetId sheet,
                                           RowShifts shifts, bool in_many_places, bool called, Following& following,
                                           std::size_t& budget, bool r1c1);
    /// Takes the cells whose rows were deleted as gone, and makes the first share of the moves.
    PlatformResult<> take(const WorkbookEntry& entry, const std::map<SheetId, AutomationObject>& worksheets,
                          Shifting shifting, Following& following, std::size_t& budget, bool r1c1);
    /// Takes the share of the moves that a pass makes, the first `made`, as made: Excel shows their formulas at their
    /// new places. Keeps the rest for the passes after, or has Excel calculate what they all have left once none is.
    PlatformResult<> make_share(WorkbookId workbook, const std::map<SheetId, AutomationObject>& worksheets,
                                Shifting shifting, std::size_t made, Following& following, std::size_t& budget,
                                bool r1c1);
    /// What Excel shows at the places where rows took the cells is their formulas, as it rewrites references.
    PlatformResult<> accept_moved_formulas(WorkbookId workbook, const AutomationObject& worksheet,
                                           std::span<const CellMove> moves, std::size_t& budget, bool r1c1);

    Workbooks& workbooks_;
    KnownFormulaProperties& formula_properties_;
    const UsedRanges& used_ranges_;
    const CellLabels& labels_;
};

}  // namespace dravik::addin
