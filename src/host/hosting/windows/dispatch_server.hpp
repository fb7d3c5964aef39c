#pragma once

#include <memory>

#include "api/windows/com.hpp"

namespace dravik::host {

/// The object as an IDispatch, which holds it until its last reference is released. Objects of one identity get the
/// same IDispatch.
automation::ComReference<IDispatch> serve(const std::shared_ptr<automation::Object>& object);

}  // namespace dravik::host
