#pragma once

#include <span>

#include "addin/registry/leftovers.hpp"
#include "addin/registry/workbook_id.hpp"
#include "addin/xl/cell_id.hpp"

namespace dravik::addin {

/// Where Excel has moved a cell: rows or columns came or went before it, or it was cut and pasted.
struct CellMove {
    CellId from;
    CellId to;
};

/// Told just before the registry lets go of something, so that what was derived from it can go too. An observer may
/// read the registry meanwhile, but not change it. This base ignores everything.
class RegistryObserver {
public:
    virtual ~RegistryObserver() = default;

    virtual void on_cell_forgotten(const CellId&) {}
    /// Once the cells have moved, all at once: a cell may have moved to where another was. What was known of a
    /// destination's earlier cell has been forgotten already.
    virtual void on_cells_moved(std::span<const CellMove>) {}
    /// What the observer lets go of may go among the registry's leftovers.
    virtual void on_workbook_released(WorkbookId, Leftovers&) {}
    virtual void on_registries_reset() {}
};

}  // namespace dravik::addin
