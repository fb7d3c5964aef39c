#pragma once

#include <memory>

#include "api/windows/com.hpp"

namespace dravik::addin {

/// Advises a sink on the Application's connection point for its events.
automation::Outcome<std::unique_ptr<automation::Connection>> connect_event_sink(IDispatch& application,
                                                                                automation::EventHandler handler);

}  // namespace dravik::addin
