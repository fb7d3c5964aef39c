#pragma once

#include "addin/lifecycle/formula_reader.hpp"
#include "addin/platform/automation_object.hpp"
#include "addin/workbooks/workbooks.hpp"

namespace dravik::addin {

/// Reads through the object model, which shows a formula hidden on a protected sheet as any other, the formulas of the
/// tracked cells that have called only while theirs was hidden: a workbook reopened on a protected sheet. Each is then
/// known as if its call had read it, so that an edit of it, once the sheet is unprotected, ends what it defines. A cell
/// whose read fails is left for the next pass; one that Excel shows without a formula, or with none that it can say,
/// is not read again. Outside any call.
PlatformResult<> learn_unknown_formulas(Workbooks& workbooks, const AutomationObject& application,
                                        KnownFormulaProperties& formula_properties);

}  // namespace dravik::addin
