#pragma once

#include <cstddef>
#include <memory>

#include "api/windows/com.hpp"

namespace dravik::host {

/// The object as an IDispatch, which holds it until its last reference is released. Objects of one identity get the
/// same IDispatch while it is held, the application's for as long as the process lives, and a workbook's until it is
/// forgotten.
automation::ComReference<IDispatch> serve(const std::shared_ptr<automation::Object>& object);

/// That identity, a workbook's, will not be served again: its IDispatch is freed once the add-in has released it.
void forget(automation::Identity identity);

/// The servers in place, including those kept for a while after their last release.
std::size_t servers_in_place();

}  // namespace dravik::host
