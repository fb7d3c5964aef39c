#pragma once

#include <span>
#include <vector>

#include "addin/lifecycle/formula_reader.hpp"
#include "addin/platform/automation_object.hpp"
#include "addin/workbooks/workbooks.hpp"

namespace dravik::addin {

/// What a reconciliation found open.
struct Reconciliation {
    /// Every open workbook's, whether or not it has called.
    std::vector<automation::Identity> open;
    /// The workbooks open now that were not open before, a workbook reopened under a new identity among them.
    std::vector<AutomationObject> opened;
};

/// Brings the table in step with what Excel has open, whether or not an event told of the change: a macro may have
/// turned Excel's events off, and no event tells of a rename or of Save As. Closed workbooks are released, and so is
/// one reopened, whose new identity is another workbook's. A sheet is found by the identity of its worksheet once a
/// reconciliation has found it by its name. Until then a sheet that was renamed is found by its cells: the worksheet
/// that alone shows the formulas of a few of them at their places, where the worksheet of its recorded name shows none.
/// Where no worksheet shows them, as when rows were inserted above them too, the worksheets that no sheet has taken are
/// calculated first, and the calls of their cells tell the table the sheet's present name, which it then goes by.
/// The cells of a sheet that is found neither way are forgotten and their workbook is marked dirty, which brings back
/// those of a sheet that was renamed. A recorded sheet whose worksheet still answers to its name is taken to be as it
/// was, so that when nothing has changed this reads one name for each open workbook and for each recorded sheet, and
/// lists no sheets. Nothing changes unless every workbook can be listed.
PlatformResult<Reconciliation> reconcile_workbooks(Workbooks& workbooks, const AutomationObject& application,
                                                   std::span<const automation::Identity> open_before,
                                                   KnownFormulaProperties& formula_properties);

}  // namespace dravik::addin
