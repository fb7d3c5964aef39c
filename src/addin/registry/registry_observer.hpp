#pragma once

#include "addin/registry/workbook_id.hpp"
#include "addin/xl/cell_id.hpp"

namespace dravik::addin {

/// Told just before the registry lets go of something, so that what was derived from it can go too. An observer may
/// read the registry meanwhile, but not change it. This base ignores everything.
class RegistryObserver {
public:
    virtual ~RegistryObserver() = default;

    virtual void on_cell_forgotten(const CellId&) {}
    virtual void on_workbook_released(WorkbookId) {}
    virtual void on_registries_reset() {}
};

}  // namespace dravik::addin
