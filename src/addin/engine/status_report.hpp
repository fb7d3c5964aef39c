#pragma once

#include <string>

#include "addin/engine/engine.hpp"
#include "addin/registry/object_registry.hpp"

namespace dravik::addin {

/// The metrics, the counts of jobs by state, the first ten failures and, when there are no more than 32, the jobs
/// themselves: one JSON object with its keys in byte order. It looks at every job.
std::string engine_status_json(Engine& engine, const ObjectRegistry& registries, const std::string& lifecycle_error);

}  // namespace dravik::addin
