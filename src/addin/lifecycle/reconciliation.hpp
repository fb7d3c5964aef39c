#pragma once

#include <cstdint>

#include "addin/platform/automation_object.hpp"
#include "addin/workbooks/workbooks.hpp"

namespace dravik::addin {

/// Brings the table in step with what Excel has open, and answers the number of open workbooks. Closed workbooks are
/// released. The cells of a sheet that has lost its recorded name are forgotten and their workbook is marked dirty,
/// which brings back those of a sheet that was only renamed. Nothing changes unless every workbook can be listed.
PlatformResult<std::int32_t> reconcile_workbooks(Workbooks& workbooks, const AutomationObject& application);

}  // namespace dravik::addin
