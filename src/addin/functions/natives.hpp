#pragma once

#include "addin/engine/natives.hpp"

namespace dravik::addin {

/// What the add-in's engine runs on its workers.
Natives engine_natives();

}  // namespace dravik::addin
