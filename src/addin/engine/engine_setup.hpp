#pragma once

#include <cstddef>
#include <memory>
#include <optional>

#include "addin/engine/engine_signal.hpp"
#include "addin/engine/natives.hpp"

namespace dravik::addin {

/// What an engine is given. Its workers share the first two, and may outlive it.
struct EngineSetup {
    std::shared_ptr<const Natives> natives;
    std::shared_ptr<EngineSignal> signal;
    /// At least 1.
    std::optional<std::size_t> workers;
};

}  // namespace dravik::addin
