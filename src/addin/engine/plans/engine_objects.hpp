#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "addin/engine/browser_records.hpp"
#include "addin/engine/engine_request.hpp"
#include "addin/engine/plans/definition.hpp"
#include "dravik/core/containers.hpp"

namespace dravik::addin {

/// An object that a job has built on a worker. Its serial is the number of that dispatch.
struct EngineObject {
    Definition definition;
    std::uint64_t commit_hash;
    /// Null when the worker could not describe it.
    std::unique_ptr<const BrowserObjectEntry> description;
};

/// The engine's objects, each kept for as long as its handle is in use: as a job's value, or as an argument of a job or
/// of a definition.
class EngineObjects {
public:
    std::size_t size() const { return objects_.size(); }

    /// Null unless the text is exactly an object's handle.
    EngineObject* find(std::string_view handle);

    /// Oldest first.
    std::vector<EngineObject*> of_workbook(WorkbookId workbook);

    void add(EngineObject object);

    // Each use is counted, whether or not there is such an object. Other texts are ignored.
    void retain(std::span<const std::string> handles);
    void retain(std::span<const EngineObjectUse> uses);
    /// Those of the objects of `closing`, whose uses `release_workbook` is about to forget with them, are passed over.
    void release(std::span<const std::string> handles, WorkbookId closing = 0);
    void release(std::span<const EngineObjectUse> uses, WorkbookId closing = 0);

    /// Drops the objects that have fallen out of use, and those that only they used. Answers whether there were any.
    bool drop_unused(const std::function<void(const EngineObject&)>& before_dropping);

private:
    struct UseHash {
        std::size_t operator()(const EngineObjectUse& use) const {
            return std::hash<std::uint64_t>{}(use.dispatch ^ (std::uint64_t{use.workbook} << 48));
        }
    };
    /// By serial.
    using Objects = std::unordered_map<std::uint64_t, EngineObject>;
    /// By the workbook and the serial that the handles name, which a text typed in may not have together.
    using Uses = std::unordered_map<EngineObjectUse, std::size_t, UseHash>;

public:
    /// What it lets go of, which nothing else refers to, for the caller to destroy when it likes. The workbook's
    /// objects go whatever their uses, and their uses are forgotten with them, so that those that its own jobs and
    /// definitions made need not be released one by one.
    struct Released {
        Objects objects;
        Uses uses;

        std::size_t shed(std::size_t most) {
            const std::size_t count = shed_elements(objects, most);
            return count + shed_elements(uses, most - count);
        }
        std::size_t size() const { return objects.size() + uses.size(); }
    };
    Released release_workbook(WorkbookId workbook);

private:
    using Erased = Objects::node_type;
    Erased erase(std::uint64_t serial);

    Objects objects_;
    Uses uses_;
    /// Their last use has ended, though another may have begun since.
    std::vector<EngineObjectUse> released_;
};

}  // namespace dravik::addin
