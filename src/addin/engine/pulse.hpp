#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "addin/engine/engine.hpp"
#include "addin/registry/object_registry.hpp"
#include "dravik/core/description.hpp"

namespace dravik::addin {

struct PulseReply {
    /// The topics whose cells should be recalculated, in byte order.
    std::vector<std::string> changed;
    /// Jobs without a current value.
    std::uint64_t pending = 0;
    /// Jobs whose value has not reached their cell.
    std::uint64_t pending_delivery = 0;
    /// Every change has been reviewed and every job committed. Workers may still be running.
    bool settled = false;
    std::uint64_t submitted = 0;
    std::uint64_t completed = 0;
    std::string error;
};

constexpr auto describe(Type<PulseReply>) {
    using Reply = PulseReply;
    return strict_record("PulseReply", field("changed", &Reply::changed), field("pending", &Reply::pending),
                         field("pending_delivery", &Reply::pending_delivery), field("settled", &Reply::settled),
                         field("submitted", &Reply::submitted), field("completed", &Reply::completed),
                         field("error", &Reply::error));
}

/// One turn of the engine, between recalculations: it sweeps the registries, reviews what has changed, commits up to
/// 128 jobs within 12 ms, and takes up to 256 results. It never waits, and asks for another pulse when there is more
/// that one could do at once. After a fault the next pulse starts every job afresh.
PulseReply pulse(Engine& engine, ObjectRegistry& registries);

}  // namespace dravik::addin
