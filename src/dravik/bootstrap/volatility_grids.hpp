#pragma once

#include <optional>
#include <vector>

#include "dravik/bootstrap/volatility_configuration.hpp"
#include "dravik/quotes/stored_quotes.hpp"
#include "dravik/termstructures/elements.hpp"

// Surfaces and cubes laid out from volatility quotes: one node for each, labelled as the configuration spells it.
namespace dravik {

Result<VolatilitySurfaceElement> build_volatility_surface(const VolatilitySurfaceConfiguration& configuration,
                                                          const StoredQuotes& quotes, QuoteLevel side);

Result<VolatilityCubeElement> build_volatility_cube(const VolatilityCubeConfiguration& configuration,
                                                    const StoredQuotes& quotes, QuoteLevel side);

/// Which quotes of a grid calibrate a model. An absent list keeps them all, and an empty one keeps none. Periods must
/// match as written: 12M is not 1Y.
struct BasketFilter {
    VolatilityShape shape = VolatilityShape::Surface;
    std::optional<std::vector<Period>> expiries;
    /// Swap tenors on a cube, index tenors on a surface.
    std::optional<std::vector<Period>> tenors;
};

/// In the order given.
std::vector<QuoteDetails> select_basket_nodes(std::vector<QuoteDetails> nodes, const BasketFilter& filter);

}  // namespace dravik
