#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "addin/engine/browser_records.hpp"
#include "addin/registry/stored_object.hpp"
#include "dravik/market/market_data.hpp"

namespace dravik::addin {

/// The kind, family, details and curves of one object, and a context's dates and quote level: all that follows from the
/// object alone. Name, handle, revision, inputs, locations and dependencies are left for the listing.
BrowserObjectEntry describe_object(const StoredObject& object);

/// The market indices that the curve views can show for the object: those of a context's built curves and curve
/// configurations, or a curve's own. In byte order, each once.
std::vector<std::string> object_curves(const StoredObject& object);
std::vector<std::string> market_curves(const MarketData& market);

/// "Portfolios", "Instruments", "Pricing setup", "Results", "Pricing contexts", "Trades" or "Market & configuration".
std::string_view family_of(const StoredObject& object);

}  // namespace dravik::addin
