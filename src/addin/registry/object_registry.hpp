#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "addin/registry/browser_revision.hpp"
#include "addin/registry/leftovers.hpp"
#include "addin/registry/registry_observer.hpp"
#include "addin/registry/workbook_registry.hpp"

namespace dravik::addin {

/// All the objects of one thread, by workbook. Excel's main thread has one, and so has every worker.
class ObjectRegistry {
public:
    /// The observer must outlive the registry.
    explicit ObjectRegistry(RegistryObserver& observer) : observer_(observer) {}
    ObjectRegistry(const ObjectRegistry&) = delete;
    ObjectRegistry& operator=(const ObjectRegistry&) = delete;

    /// The workbook's registry, made when it has none. It stays in place until the workbook is released or all are
    /// reset.
    WorkbookRegistry& workbook(WorkbookId id);

    /// Null when the workbook has none.
    WorkbookRegistry* find(WorkbookId id);

    /// The number of objects over all workbooks.
    std::size_t object_count() const;

    /// Whether the handle is current in any workbook.
    bool resolves(std::string_view handle) const;

    /// `TrackedCellTable::note_formula_shown` in the workbook that tracks the cell.
    void note_formula_shown(const CellId& cell, std::string_view formula);

    /// Whether any workbook has a call in progress.
    bool tracks_call() const;

    /// Sweeps every workbook, and answers whether any cell let go of something.
    bool sweep();
    bool awaits_sweep() const;

    /// In order, the workbooks that have cells due for recalculation.
    std::vector<WorkbookId> workbooks_due_for_recalculation(bool companion_attached) const;

    /// Its registry, and what the observer lets go of with it, go among the leftovers.
    void release_workbook(WorkbookId id);
    void reset();

    /// Of the workbooks released, until they are shed.
    Leftovers& leftovers() { return leftovers_; }

    BrowserRevision& browser_revision() { return browser_revision_; }

private:
    RegistryObserver& observer_;
    BrowserRevision browser_revision_;
    /// A released workbook's registry, destroyed a share at a time.
    struct Released {
        std::map<WorkbookId, WorkbookRegistry>::node_type node;
        std::size_t shed(std::size_t most) { return node.mapped().shed(most); }
        std::size_t size() const { return node.mapped().part_count(); }
    };

    std::map<WorkbookId, WorkbookRegistry> workbooks_;
    Leftovers leftovers_;
};

}  // namespace dravik::addin
