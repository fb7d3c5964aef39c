#pragma once

#include <cstddef>
#include <vector>

#include "addin/registry/registry_observer.hpp"
#include "addin/xl/cell_id.hpp"

namespace dravik::addin {

/// All that the engine has to hear of the worksheets, on Excel's main thread. This base is an engine that is absent.
class WorksheetObserver : public RegistryObserver {
public:
    /// Whether the registries are being swept, as they are once the companion has attached.
    virtual bool sweeps_registries() const { return false; }

    /// The cell calls with another formula than last time, and has not been forgotten: Excel calculates an edited cell
    /// before it announces the edit.
    virtual void on_formula_replaced(const CellId&) {}

    /// Before the first call of a recalculation of the cell runs.
    virtual void on_evaluation_begun(const CellId&) {}

    /// After the call's objects have been committed or rolled back.
    virtual void on_call_ended() {}

    /// Excel has calculated a sheet, or has finished calculating.
    virtual void on_calculated() {}

    /// The user has changed a sheet. None of its cells has been forgotten yet.
    virtual void on_worksheet_edited() {}

    /// Whether results wait for their cells to take them, which a cell that Excel no longer calls never does.
    virtual bool holds_untaken_results() const { return false; }

    /// The cells whose results wait for them, at most as many as asked.
    virtual std::vector<CellId> cells_with_untaken_results(std::size_t) const { return {}; }

    /// Takes out one more share of what the workbooks released at earlier passes still hold in the tables, and lets
    /// it go among the leftovers. Answers whether there was any.
    virtual bool finish_releases(Leftovers&) { return false; }
};

}  // namespace dravik::addin
