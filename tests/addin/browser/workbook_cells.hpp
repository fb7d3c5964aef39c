#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "addin/registry/object_registry.hpp"
#include "tests/support/results.hpp"

namespace dravik::addin {

/// The registry of one workbook, into which objects are stored as the cells of its first column would store them, one
/// row each.
class WorkbookCells {
public:
    explicit WorkbookCells(WorkbookId workbook) : registry(registries.workbook(workbook)) {}

    template <class T>
    std::string store(std::string_view name, T object) {
        registry.begin_engine_call({{1, ++row_, 0}, "vj_test", 0});
        const WorksheetResult<std::string> handle = registry.store(name, std::move(object), fingerprint_inputs(row_));
        registry.end_call(handle.has_value());
        return must(handle);
    }

private:
    RegistryObserver observer_;
    ObjectRegistry registries{observer_};
    int row_ = 0;

public:
    WorkbookRegistry& registry;
};

}  // namespace dravik::addin
