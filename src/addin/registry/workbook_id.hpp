#pragma once

#include <cstdint>

namespace dravik::addin {

/// The number of an open workbook, from 1; it outlasts a rename. 0 stands for no workbook.
using WorkbookId = std::uint64_t;

}  // namespace dravik::addin
