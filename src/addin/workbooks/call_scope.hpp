#pragma once

#include <set>
#include <utility>

#include "addin/registry/call_numbering.hpp"
#include "addin/registry/workbook_registry.hpp"
#include "addin/workbooks/workbooks.hpp"

namespace dravik::addin {

/// Ties a worksheet call to the cell that made it, for as long as its procedure runs on Excel's main thread. A call
/// made inside another has no scope of its own: it acts for the cell of the outer one.
class CallScope {
public:
    /// Asks Excel for the caller, and begins that cell's call in its workbook's registry.
    CallScope(Workbooks& workbooks, const FunctionNames& function);
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;

    /// A scope that was not left with `exit` ends as a failed call.
    ~CallScope();

    /// The registry of the calling workbook. Null when the caller is not a cell; nothing has changed then.
    WorkbookRegistry* registry() const { return workbooks_.calling_registry(); }

    /// Commits or rolls back what the call did. Only the first exit counts.
    void exit(bool succeeded);

private:
    /// The caller's workbook, with the sheet's present name recorded. A new name makes due the refusals that name the
    /// sheet's cells.
    WorkbookId record_caller_sheet(const SheetName& name, SheetId sheet);

    /// What the registry may ask Excel about the calling workbook's cells during the call.
    class CellsInExcel final : public ExcelCells {
    public:
        explicit CellsInExcel(const WorkbookTable& table) : table_(table) {}

        ShownFormula formula(const CellId& cell) const override;
        bool has_sheet(SheetId sheet) const override;
        std::string reference(const CellId& cell) const override;

    private:
        const WorkbookTable& table_;
    };

    Workbooks& workbooks_;
    CellsInExcel cells_{workbooks_.table()};
    bool entered_ = false;
    /// The calling cell's workbook and sheet, as an entry of the sheets called unheard, and whether the call may be
    /// another cell's than the one that the registry knows at its place.
    std::set<std::pair<WorkbookId, SheetId>>::node_type called_sheet_;
    bool tells_of_a_change_ = true;
};

}  // namespace dravik::addin
