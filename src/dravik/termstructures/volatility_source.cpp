/*
 * Turns volatility nodes into an interpolation grid over expiry, tenor and key, and answers
 * lookups on it. `make` sorts the nodes before both the grid and the quote identifiers are filled
 * from them, which keeps the two in one order. A lookup at a strike first derives the key from the
 * kind of strikes that the nodes have. Both public lookups end in `look_up`, which builds the
 * query and words the failure.
 */
#include "dravik/termstructures/volatility_source.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace dravik {
namespace {

// Forward + offset - forward is seldom the offset exactly, and at a smile's end the difference would be extrapolation.
constexpr double offset_tolerance = 1e-12;

// A surface puts its nodes and its queries alike at tenor 0, so one three-dimensional grid serves
// both shapes.
double tenor_coordinate(VolatilityShape shape, OptionTerm term) {
    return shape == VolatilityShape::Cube ? grid_years(term.tenor) : 0.0;
}

}  // namespace

Result<VolatilitySource> VolatilitySource::make(VolatilitySettings settings, std::vector<VolatilityNode> nodes) {
    const auto refusal = [&] {
        return fail::invalid_value("Volatility nodes of {} must be present, finite and distinct",
                                   settings.market_index);
    };
    for (VolatilityNode& node : nodes) {
        // Tested before the sort, because NaN has no place in the strict order that sorting needs.
        if (std::isnan(node.strike.value)) return refusal();
        // With the tenor cleared, surface nodes that differ in nothing else share their
        // coordinates and count as duplicates.
        if (settings.shape == VolatilityShape::Surface) node.term.tenor = {};
    }
    // Terms compare as `Period` does, not by their length in years, so the points need not reach
    // the grid in ascending order of expiry.
    std::ranges::sort(nodes, {}, [](const VolatilityNode& node) { return std::pair(node.term, node.strike.value); });

    std::vector<GridNode> points;
    for (const auto& [term, strike, volatility, identifier] : nodes)
        points.push_back({grid_years(term.expiry), tenor_coordinate(settings.shape, term), strike.value, volatility});
    std::optional<MultilinearGrid> grid = MultilinearGrid::of(points);
    if (!grid) return refusal();
    return VolatilitySource(std::move(settings), *std::move(grid), nodes);
}

VolatilitySource::VolatilitySource(VolatilitySettings settings, MultilinearGrid grid,
                                   std::span<const VolatilityNode> nodes)
    : settings_(std::move(settings)), grid_(std::move(grid)), strike_keys_(StrikeKeys::Mixed) {
    // Both tests below would hold for an empty list, but `make` refuses one before it gets here. A
    // mixture passes neither and stays `Mixed`.
    const auto is_level = [](const VolatilityNode& node) { return node.strike.type == StrikeType::Absolute; };
    if (std::ranges::all_of(nodes, is_level)) strike_keys_ = StrikeKeys::Levels;
    if (std::ranges::none_of(nodes, is_level)) strike_keys_ = StrikeKeys::Offsets;
    for (const VolatilityNode& node : nodes)
        quote_identifiers_.push_back(node.quote_identifier);
}

Result<> VolatilitySource::check_lognormal(std::string_view reader) const {
    if (volatility_type() == VolatilityType::Black) return {};
    return fail::invalid_value("{} requires a Black (lognormal) {}, but the {} for {} is Normal", reader, shape(),
                               shape(), market_index());
}

Result<double> VolatilitySource::volatility(OptionTerm term, double key, std::vector<Weight>* weights) const {
    return look_up(term, key, 0.0, weights);
}

Result<double> VolatilitySource::volatility_at_strike(OptionTerm term, double strike, double forward,
                                                      std::vector<Weight>* weights) const {
    if (smile_type() != SmileType::Strike)
        return fail::invalid_value("Volatilities of {} are keyed by {} and cannot be read at a strike", market_index(),
                                   smile_type());
    if (strike_keys_ == StrikeKeys::Levels) return look_up(term, strike, 0.0, weights);
    // A strike of 0.035 with a forward of 0.03 is read at the key 0.005. The subtraction may miss
    // the node's key by a rounding error, which the tolerance absorbs; levels need none, as the
    // strike is used unchanged.
    if (strike_keys_ == StrikeKeys::Offsets) return look_up(term, strike - forward, offset_tolerance, weights);
    return fail::invalid_value(
        "Volatilities of {} mix absolute strikes with offsets from the forward and cannot be read at a strike",
        market_index());
}

Result<double> VolatilitySource::look_up(OptionTerm term, double key, double key_tolerance,
                                         std::vector<Weight>* weights) const {
    // The coordinates must follow the order and units of the points built in `make`. An expiry of
    // 365 days becomes 1.0 and so meets the nodes quoted at 1Y or 12M.
    const MultilinearGrid::Query query{
        .point = {grid_years(term.expiry), tenor_coordinate(settings_.shape, term), key},
        .enable_extrapolation = settings_.extrapolation_policy == ExtrapolationPolicy::Flat,
        .z_tolerance = key_tolerance,
    };
    if (const std::optional<double> volatility = grid_.value_at(query, weights)) return *volatility;
    if (settings_.shape == VolatilityShape::Surface)
        return fail::interpolation("Could not bilinearly interpolate volatility for expiry {} and key {} on {}",
                                   term.expiry, key, market_index());
    return fail::interpolation(
        "Could not trilinearly interpolate volatility for expiry {}, maturity {} and key {} on {}", term.expiry,
        term.tenor, key, market_index());
}

}  // namespace dravik
