/*
 * Checks that no configuration of a market is hidden behind another for the same index, and stops
 * at the first group that fails.
 */
#include "dravik/market/market_inputs.hpp"

#include <set>
#include <string_view>

namespace dravik {
namespace {

template <class Configuration>
Result<> check_one_per_index(const std::vector<Configuration>& configurations, std::string_view purpose) {
    // Each call has its own set: SOFR may have both a curve and a simulation, but a second SOFR
    // curve is refused. Lookups by index take the first match and would silently ignore it.
    std::set<MarketIndex> configured;
    for (const Configuration& configuration : configurations)
        if (!configured.insert(configuration.market_index).second)
            return fail::invalid_value("Duplicate {} configuration for {}", purpose, configuration.market_index);
    return {};
}

}  // namespace

Result<> validate_market_configurations(const MarketInputs& inputs) {
    DRAVIK_CHECK(validate_pricer_configurations(inputs.pricer_configurations));
    DRAVIK_CHECK(check_one_per_index(inputs.curve_configurations, "curve"));
    DRAVIK_CHECK(check_one_per_index(inputs.credit_curve_configurations, "credit curve"));
    DRAVIK_CHECK(check_one_per_index(inputs.volatility_surface_configurations, "volatility surface"));
    DRAVIK_CHECK(check_one_per_index(inputs.volatility_cube_configurations, "volatility cube"));
    return check_one_per_index(inputs.simulation_configurations, "simulation");
}

}  // namespace dravik
