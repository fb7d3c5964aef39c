#pragma once

#include "addin/workbooks/workbooks.hpp"
#include "host/excel.hpp"

namespace dravik::addin {

/// Gives the stand-in worksheet functions that keep notes in the calling workbook's registry. A failure is #VALUE!, and
/// a call without a cell answers "no caller".
///
///     VJ.NOTE(name, value)   stores a note, and shows its handle
///     VJ.INPUT(value)        the same, under a name taken from the call, as a context's inputs are
///     VJ.READ(handle)        the value of a note
void define_note_functions(host::Excel& excel, Workbooks& workbooks);

}  // namespace dravik::addin
