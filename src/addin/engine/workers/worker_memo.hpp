#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>

#include "addin/registry/workbook_registry.hpp"

namespace dravik::addin {

/// Which of a worker's objects each definition has built. The registry holds one build for each key, so the memo holds
/// one serial for each key too, and grows only as the registry does. It holds builds of the worker's registries, and
/// so must be forgotten for a workbook before its registry is let go.
class WorkerMemo {
public:
    struct Entry {
        WorkbookId workbook;
        /// The worker's own.
        std::string handle;
        /// The build itself, as a context keeps its handle when it is rebuilt. Checking it looks nothing up, which
        /// counts in a job that reads ten thousand objects.
        BuildLink build;
        /// Of a context: the identity of the step that it is prepared for.
        std::optional<std::uint64_t> prepared_for;
        std::function<std::uint64_t()> built_elements;
    };

    std::size_t size() const { return entries_.size(); }

    /// Null unless the registry still resolves the very object that the serial built.
    Entry* find(std::uint64_t serial);

    /// Does nothing unless the text is the handle of an object.
    void remember(std::uint64_t serial, const std::string& handle, const WorkbookRegistry& registry);

    void forget_workbook(WorkbookId workbook);

private:
    std::unordered_map<std::uint64_t, Entry> entries_;
    std::unordered_map<std::string, std::uint64_t> serials_by_key_;
};

}  // namespace dravik::addin
