#pragma once

#include <cstdint>

#include "addin/platform/automation_object.hpp"
#include "addin/workbooks/workbooks.hpp"

namespace dravik::addin {

/// What a pass found of the tracked cells, for the figures of a pass's cost.
struct CellCheck {
    std::uint64_t cells_checked = 0;
    std::uint64_t cells_moved = 0;
    std::uint64_t cells_forgotten = 0;
};

/// Follows what was done to the tracked cells while Excel told nothing, as when a macro turns events off: each is
/// checked against the formula that the workbook holds at its place, read a block at a time. A cell whose formula Excel
/// shows there, or rewritten as Excel rewrites references, is as it was. A cell whose formula is gone from its place,
/// or replaced by another, has been emptied, edited or moved: where its formula now stands where the other such cells'
/// formulas stand against theirs, as after rows inserted or a cut and paste, it moves there with what it holds and
/// defines, and is calculated again; otherwise it is forgotten, as the edit's event would have had it. Outside any
/// call, and only while Excel is idle. A workbook that cannot be read is left for the next pass.
class UnheardChanges {
public:
    /// The workbooks must outlive this.
    explicit UnheardChanges(Workbooks& workbooks) : workbooks_(workbooks) {}

    CellCheck follow(const AutomationObject& application);

private:
    PlatformResult<> follow_workbook(const AutomationObject& application, const WorkbookEntry& entry, bool r1c1,
                                     CellCheck& check);
    /// As the formula bar shows them: a text for one cell, a grid for a block.
    PlatformResult<automation::Value> read_formulas(const AutomationObject& range, bool r1c1);

    Workbooks& workbooks_;
    /// Excel before dynamic arrays knows no "Formula2" properties.
    bool has_dynamic_arrays_ = true;
};

}  // namespace dravik::addin
