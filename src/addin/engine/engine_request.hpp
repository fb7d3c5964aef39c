#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "addin/registry/workbook_id.hpp"
#include "addin/xl/cell_id.hpp"
#include "addin/xl/engine_value.hpp"

namespace dravik::addin {

/// On whose behalf a native runs. A job that no cell asked for is on sheet 0.
struct CallSite {
    WorkbookId workbook = 0;
    CellId cell;
    /// Among the cell's calls of the same function.
    std::uint64_t ordinal = 0;
};

/// An engine object among a request's handles: the workbook of the cell that built it, and the dispatch that did.
struct EngineObjectUse {
    WorkbookId workbook = 0;
    std::uint64_t dispatch = 0;

    friend bool operator==(const EngineObjectUse&, const EngineObjectUse&) = default;
};

/// A call of a native, which a worker can make at any later time: what a job asks for, or how an object is built.
struct EngineRequest {
    /// The name must outlive the request. A `vj_evaluate` that spells out a default is made equal to one that does not.
    static std::shared_ptr<const EngineRequest> make(std::string_view native, std::vector<EngineValue> arguments,
                                                     const CallSite& site, std::uint32_t occupant = 0);

    std::string_view native;
    std::vector<EngineValue> arguments;
    CallSite site;
    /// Tells apart the requests of one site and native that are alive at once, as `SiteOccupancy` numbers them: what
    /// each builds stands under a key of its own on a worker. It takes no part in the digest.
    std::uint32_t occupant = 0;
    /// A hash of the native, the workbook and the arguments. Requests that have the same are taken to be the same.
    std::uint64_t digest = 0;
    /// Those among the arguments, of either sort, in order and with repeats.
    std::vector<std::string> handles;
    /// The engine objects among them, in order and with repeats, read once from their texts.
    std::vector<EngineObjectUse> engine_objects;

    bool creates_context() const;

    /// Null unless it is a context input.
    const std::string* target_context() const;
};

using SharedRequest = std::shared_ptr<const EngineRequest>;

}  // namespace dravik::addin
