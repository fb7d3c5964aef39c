/*
 * Turns a configuration's list of quote identifiers into the shared source behind a volatility
 * surface or cube. The two builders differ only in the shape and the element type that they pass
 * to one template, which lays out the nodes and adds to a failure what was being built. Each
 * identifier is looked up, checked against the index and the shape, and tested for repeated
 * coordinates before the source is made. The first quote that fails ends the build, so no partial
 * grid comes out.
 */
#include "dravik/bootstrap/volatility_grids.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <set>
#include <string_view>
#include <utility>

#include "dravik/core/diagnostic_text.hpp"

namespace dravik {
namespace {

std::string_view noun_of(VolatilityShape shape) {
    return shape == VolatilityShape::Cube ? "cube" : "surface";
}

Result<VolatilityNode> read_node(const std::string& identifier, const VolatilitySettings& grid,
                                 const StoredQuotes& quotes, QuoteLevel side) {
    const Quote* const quote = quotes.get(identifier);
    if (!quote) return fail::not_found("Quote not found: {}", identifier);
    DRAVIK_TRY(const double volatility,
               during(quote->levels.level(side), "reading {} volatility quote '{}'", side, identifier));

    const QuoteDetails& details = quote->details;
    const bool is_cube = grid.shape == VolatilityShape::Cube;
    if (details.market_index != grid.market_index)
        return fail::invalid_value("Quote {} belongs to {}, expected {} index {}", identifier,
                                   diagnostic_text(details.market_index), noun_of(grid.shape), grid.market_index);
    if (!details.option_expiry) return fail::invalid_value("Quote {} missing option_expiry", identifier);
    if (is_cube && !details.tenor) return fail::invalid_value("Quote {} missing tenor", identifier);
    if (!details.strike) return fail::invalid_value("Quote {} missing strike", identifier);

    // A surface ignores a tenor that its quote carries and puts an empty period in its place, so
    // surface quotes that differ only by tenor clash as duplicates in lay_out.
    const OptionTerm term{*details.option_expiry, is_cube ? *details.tenor : Period{}};
    // Adding zero makes a negative zero positive.
    const Strike strike{details.strike->type, details.strike->value + 0.0};
    const bool has_positive_periods = term.expiry.length > 0 && (!is_cube || term.tenor.length > 0);
    // The finiteness tests are needed because NaN is not below zero and would pass as a
    // volatility; a NaN strike would also upset the ordering of the set in lay_out. A zero
    // volatility and a negative strike are accepted.
    if (!has_positive_periods || !std::isfinite(strike.value) || !std::isfinite(volatility) || volatility < 0.0)
        return fail::invalid_value(
            "Invalid volatility {} node {}: require positive periods, a finite key, and finite non-negative volatility",
            noun_of(grid.shape), identifier);
    return VolatilityNode{term, strike, volatility, identifier};
}

Result<VolatilitySource> lay_out(const VolatilitySettings& grid, std::span<const std::string> identifiers,
                                 const StoredQuotes& quotes, QuoteLevel side) {
    if (identifiers.empty())
        return fail::invalid_value("Volatility {} for {} requires at least one quote", noun_of(grid.shape),
                                   grid.market_index);
    std::vector<VolatilityNode> nodes;
    std::set<std::array<double, 3>> coordinates;
    for (const std::string& identifier : identifiers) {
        DRAVIK_TRY(VolatilityNode node, read_node(identifier, grid, quotes, side));
        // Terms are compared in years, so periods written differently clash where grid_years makes
        // them equal. The strike's type is not in the key: at one term, equal values of two types
        // are duplicates. The comparison is exact, so strikes of 0.01 and 0.010001 are two nodes.
        if (!coordinates.insert({grid_years(node.term.expiry), grid_years(node.term.tenor), node.strike.value}).second)
            return fail::invalid_value("Duplicate volatility {} coordinates for quote {}", noun_of(grid.shape),
                                       identifier);
        nodes.push_back(std::move(node));
    }
    return VolatilitySource::make(grid, std::move(nodes));
}

// Nothing here ties the shape to the element type, so a caller must pass the pair that belongs
// together.
template <class Element>
Result<Element> build_grid(VolatilityShape shape, const VolatilityConfiguration& configuration,
                           const StoredQuotes& quotes, QuoteLevel side) {
    const VolatilitySettings grid{.shape = shape,
                                  .market_index = configuration.market_index,
                                  .reference_date = quotes.reference_date(),
                                  .volatility_type = configuration.volatility_type,
                                  .smile_type = configuration.smile_type,
                                  .extrapolation_policy = configuration.extrapolation_policy};
    DRAVIK_TRY(VolatilitySource source, during(lay_out(grid, configuration.quotes, quotes, side),
                                               "building volatility {} {}", noun_of(shape), grid.market_index));
    return Element{grid.market_index, std::make_shared<const VolatilitySource>(std::move(source))};
}

}  // namespace

Result<VolatilitySurfaceElement> build_volatility_surface(const VolatilitySurfaceConfiguration& configuration,
                                                          const StoredQuotes& quotes, QuoteLevel side) {
    return build_grid<VolatilitySurfaceElement>(VolatilityShape::Surface, configuration, quotes, side);
}

Result<VolatilityCubeElement> build_volatility_cube(const VolatilityCubeConfiguration& configuration,
                                                    const StoredQuotes& quotes, QuoteLevel side) {
    return build_grid<VolatilityCubeElement>(VolatilityShape::Cube, configuration, quotes, side);
}

}  // namespace dravik
