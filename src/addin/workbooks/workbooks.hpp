#pragma once

#include "addin/registry/object_registry.hpp"
#include "addin/workbooks/workbook_table.hpp"
#include "addin/workbooks/worksheet_observer.hpp"

namespace dravik::addin {

/// The workbooks that have called the add-in, with their objects: the part of the main thread's state that follows
/// the worksheets.
class Workbooks {
public:
    /// The observer must outlive this.
    explicit Workbooks(WorksheetObserver& observer)
        : observer_(observer), registries_(observer), table_(registries_.browser_revision()) {}

    WorksheetObserver& observer() { return observer_; }
    ObjectRegistry& registries() { return registries_; }
    WorkbookTable& table() { return table_; }

    /// That of the worksheet call in progress; null between calls. No registry may be released during a call.
    WorkbookRegistry* calling_registry() const { return calling_registry_; }

    bool in_call() const { return calling_registry_ != nullptr; }

private:
    friend class CallScope;

    WorksheetObserver& observer_;
    ObjectRegistry registries_;
    WorkbookTable table_;
    WorkbookRegistry* calling_registry_ = nullptr;
};

}  // namespace dravik::addin
