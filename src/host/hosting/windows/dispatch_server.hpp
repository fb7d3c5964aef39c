#pragma once

#include <cstddef>
#include <memory>

#include "api/windows/com.hpp"

namespace dravik::host {

/// The object as an IDispatch, which holds it until its last reference is released. Objects of one identity get the
/// same IDispatch while it is held, and the application's and a workbook's get it for as long as the process lives.
automation::ComReference<IDispatch> serve(const std::shared_ptr<automation::Object>& object);

/// The servers in place, including those kept for a while after their last release.
std::size_t servers_in_place();

}  // namespace dravik::host
