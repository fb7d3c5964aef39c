#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "addin/registry/object_table.hpp"
#include "addin/registry/stored_object.hpp"
#include "addin/registry/tracked_cells.hpp"
#include "addin/registry/workbook_id.hpp"
#include "addin/xl/cell_id.hpp"

namespace dravik::addin {

struct ProducingCell {
    CellId cell;
    /// As the workbook holds it now; empty when Excel has not told it.
    std::string formula;
};

/// What the registry knows of one object.
struct ListedObject {
    StoredObject object;
    /// As the user gave it.
    std::string name;
    std::string handle;
    std::uint64_t revision;
    bool current_inputs;
    /// In the order of the cells.
    std::vector<ProducingCell> locations;
    /// The present handles of what the object was built from, in byte order. One that is gone shows the serial that it
    /// had.
    std::vector<std::string> dependencies;
};

struct CellDiagnostic {
    CellId cell;
    std::string message;
};

/// The workbook's objects, by name and then by handle.
std::vector<ListedObject> list_objects(WorkbookId workbook, const ObjectTable& objects, const TrackedCells& cells);

}  // namespace dravik::addin
