#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>

#include "addin/lifecycle/cell_digest.hpp"
#include "addin/platform/automation_object.hpp"
#include "addin/workbooks/workbooks.hpp"

namespace dravik::addin {

/// A pass at rest reads the labels of at most this many cells that show an error, or gives them labels: each costs
/// Excel a call of its own. Those of a slice that holds more are asked in turn at the passes that check it.
inline constexpr std::size_t most_labels_checked_at_rest = 100;

/// The labels that the tracked cells which show an error carry through Excel's Range.ID. Such a cell shows what its
/// failing neighbours show, so its place cannot tell it from another cell of the same formula that came there, as where
/// a macro deleted lines and wrote the block again as it stood; Excel moves the label with the cell and drops it as the
/// cell goes. Each label is unlike any that another loading of the add-in gives.
class CellLabels {
public:
    /// It must outlive this.
    explicit CellLabels(Workbooks& workbooks);

    /// Of the failing cells, whose places show them as they were, the sheets where another label stands at the place of
    /// a cell that has one. The labels of every failing cell of those sheets are forgotten: each is labelled anew once
    /// the sheet is followed and it is known where each cell is.
    std::set<SheetId> sheets_of_lost_labels(WorkbookId workbook, const std::map<SheetId, AutomationObject>& worksheets,
                                            std::span<const CellDigest> failing);

    /// Gives each of the failing cells, whose places show them as they were, a label where it has none, but on the
    /// sheets whose labels are lost.
    void give_labels(WorkbookId workbook, const std::map<SheetId, AutomationObject>& worksheets,
                     std::span<const CellDigest> failing, const std::set<SheetId>& lost);

    /// What Excel keeps as the label.
    std::string text_of(std::uint64_t label) const;

private:
    /// The cell's place, alone.
    static std::optional<AutomationObject> range_of(const std::map<SheetId, AutomationObject>& worksheets,
                                                    const CellId& cell);

    Workbooks& workbooks_;
    std::string prefix_;
    std::uint64_t given_ = 0;
};

}  // namespace dravik::addin
