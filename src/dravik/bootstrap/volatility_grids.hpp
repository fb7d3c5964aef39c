#pragma once

#include "dravik/bootstrap/volatility_configuration.hpp"
#include "dravik/quotes/stored_quotes.hpp"
#include "dravik/termstructures/elements.hpp"

// Surfaces and cubes laid out from volatility quotes: one node for each, labelled as the configuration spells it.
namespace dravik {

Result<VolatilitySurfaceElement> build_volatility_surface(const VolatilitySurfaceConfiguration& configuration,
                                                          const StoredQuotes& quotes, QuoteLevel side);

Result<VolatilityCubeElement> build_volatility_cube(const VolatilityCubeConfiguration& configuration,
                                                    const StoredQuotes& quotes, QuoteLevel side);

}  // namespace dravik
