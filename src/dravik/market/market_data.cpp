/*
 * Holds the inputs of a market and serves the curves, surfaces, cubes and simulations built from
 * them. Each lookup puts a temporary `MarketView` over the inputs and a shared cache, so results
 * outlast the view that built them. A market can also carry an allowance of build work, which
 * `allow_build` draws down before the building is done. `from_snapshot` and `snapshot_inputs`
 * convert between a market and its stored form.
 */
#include "dravik/market/market_data.hpp"

#include <cmath>
#include <mutex>
#include <utility>

#include "dravik/market/market_view.hpp"

namespace dravik {
namespace {

// Reads the elements without locking, so the caller must hold the cache mutex, as `built_indices`
// does.
template <class Element>
std::vector<MarketIndex> indices_of(const BuiltElements<Element>& built) {
    std::vector<MarketIndex> indices;
    for (const auto& [index, element] : built.elements)
        indices.push_back(index);
    return indices;
}

}  // namespace

MarketData::MarketData(MarketInputs inputs) : inputs_(std::move(inputs)), cache_(std::make_shared<MarketViewCache>()) {
    // A null store is replaced by an empty one, so that later lookups of fixings have a store to
    // ask.
    if (!inputs_.fixings) inputs_.fixings = std::make_shared<const FixingStore>();
}

Result<MarketData> MarketData::from_snapshot(MarketSnapshot snapshot, std::shared_ptr<const FixingStore> fixings,
                                             QuoteLevel level, bool anchor_fixings) {
    // All rates are checked before anything is moved out of the snapshot. NaN and infinities fail
    // `isfinite`, and zero is refused along with negative rates.
    for (const FxRateRecord& record : snapshot.fx)
        if (!std::isfinite(record.rate) || record.rate <= 0.0) return fail::invalid_value("FX rate must be positive");

    MarketData market({
        .quotes = std::move(snapshot.quotes),
        .quote_level = level,
        .fx = FxStore::from_rates(snapshot.fx),
        .fixings = std::move(fixings),
        .anchor_fixings = anchor_fixings,
        .base_currency = snapshot.base_currency,
        .base_index = std::move(snapshot.base_index),
        .curve_configurations = std::move(snapshot.curves),
        .credit_curve_configurations = std::move(snapshot.credit_curves),
        .volatility_surface_configurations = std::move(snapshot.volatility_surfaces),
        .volatility_cube_configurations = std::move(snapshot.volatility_cubes),
        .simulation_configurations = std::move(snapshot.simulations),
        .pricer_configurations = std::move(snapshot.pricers),
    });
    // The timestamp is not one of the market inputs, so it is set once the market exists.
    market.snapshot_timestamp_ = snapshot.timestamp;
    return market;
}

// The timestamp is the caller's, not the one the market was loaded with. Fixings, the quote level
// and the anchoring flag are not part of the result, so they have to be passed again to
// `from_snapshot` to restore the same market.
MarketSnapshot MarketData::snapshot_inputs(Timestamp timestamp) const {
    const std::span<const FxRateRecord> fx_rates = inputs_.fx.rates();
    return {
        .timestamp = timestamp,
        .quotes = inputs_.quotes,
        .fx = {fx_rates.begin(), fx_rates.end()},
        .curves = inputs_.curve_configurations,
        .credit_curves = inputs_.credit_curve_configurations,
        .volatility_surfaces = inputs_.volatility_surface_configurations,
        .volatility_cubes = inputs_.volatility_cube_configurations,
        .simulations = inputs_.simulation_configurations,
        .pricers = inputs_.pricer_configurations,
        .base_currency = inputs_.base_currency,
        .base_index = inputs_.base_index,
    };
}

Result<const DiscountCurveElement*> MarketData::discount_curve(const MarketIndex& index) const {
    return MarketView(inputs_, *cache_).resolve_curve(index);
}

Result<const CreditCurveElement*> MarketData::credit_curve(const MarketIndex& index) const {
    return MarketView(inputs_, *cache_).resolve_credit_curve(index);
}

Result<const VolatilitySurfaceElement*> MarketData::volatility_surface(const MarketIndex& index) const {
    return MarketView(inputs_, *cache_).resolve_volatility_surface(index);
}

Result<const VolatilityCubeElement*> MarketData::volatility_cube(const MarketIndex& index) const {
    return MarketView(inputs_, *cache_).resolve_volatility_cube(index);
}

Result<const Simulation*> MarketData::simulation(const MarketIndex& index) const {
    return MarketView(inputs_, *cache_).resolve_simulation(index);
}

// Fails for every index, so callers must be ready to go on without a dividend curve.
Result<const DividendCurveElement*> MarketData::dividend_curve(const MarketIndex& index) const {
    return fail::not_found("No dividend curve for {}", index);
}

BuildWork MarketData::build_work(std::span<const CurveRequest> requests, std::size_t enough) const {
    return MarketView(inputs_, *cache_).build_work(requests, enough);
}

// The copy shares the cache with the original but gets an allowance of its own. Copies made from
// the limited market share that allowance, so they draw on the same remaining flows.
MarketData MarketData::limited_to(std::size_t flows) const {
    MarketData limited = *this;
    limited.allowance_ = std::make_shared<BuildAllowance>(BuildAllowance{flows, std::nullopt});
    return limited;
}

Result<> MarketData::allow_build(std::span<const CurveRequest> requests) const {
    // Without an allowance there is no limit.
    if (!allowance_) return {};
    const BuildWork work = build_work(requests, allowance_->flows);
    if (work.flows <= allowance_->flows) {
        // The charge is made when permission is given. With 100 flows allowed, a request for 60
        // leaves 40; a request for 50 is then refused and costs nothing, so one for 40 still
        // passes.
        allowance_->flows -= work.flows;
        return {};
    }
    // Only the first refusal is kept; later ones fail without replacing it.
    if (!allowance_->refused) allowance_->refused = work;
    return fail::invalid_value("Building the market data would take more work than this market may do");
}

// Empty both when the market has no allowance and when nothing has been refused yet.
std::optional<BuildWork> MarketData::refused_build() const {
    return allowance_ ? allowance_->refused : std::nullopt;
}

std::size_t MarketData::built_count() const {
    return MarketView(inputs_, *cache_).built_count();
}

BuiltIndices MarketData::built_indices() const {
    // One lock covers all four lists, so the mutex is not released between them. Credit curves are
    // not among the lists.
    const std::scoped_lock lock(cache_->mutex);
    return {indices_of(cache_->discount_curves), indices_of(cache_->volatility_surfaces),
            indices_of(cache_->volatility_cubes), indices_of(cache_->simulations)};
}

Result<double> MarketData::fixing(const MarketIndex& index, Date date) const {
    return fixings().fixing(index, date);
}

Result<Real> MarketData::discount(const MarketIndex& index, Date date) const {
    // A failure to get the curve is returned before the element is read.
    DRAVIK_TRY(const DiscountCurveElement* element, discount_curve(index));
    DRAVIK_TRY(const double factor, element->curve->discount(date));
    return Real(factor);
}

}  // namespace dravik
