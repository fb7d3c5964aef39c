#pragma once

#include <cstddef>
#include <map>
#include <mutex>

#include "dravik/bootstrap/build_work.hpp"
#include "dravik/core/result.hpp"
#include "dravik/market/market_data_request.hpp"
#include "dravik/market/market_inputs.hpp"
#include "dravik/models/simulation.hpp"
#include "dravik/termstructures/elements.hpp"

namespace dravik {

/// What has come of building the elements of one kind. It only grows, and an element never moves.
template <class Element>
struct BuiltElements {
    std::map<MarketIndex, Element> elements;
    /// Kept so that a book of trades on a curve that cannot be solved does not try it once for each trade.
    std::map<MarketIndex, CoreError> failures;
};

/// Everything built from one market's inputs.
struct MarketViewCache {
    std::mutex mutex;
    BuiltElements<DiscountCurveElement> discount_curves;
    BuiltElements<CreditCurveElement> credit_curves;
    BuiltElements<VolatilitySurfaceElement> volatility_surfaces;
    BuiltElements<VolatilityCubeElement> volatility_cubes;
    BuiltElements<Simulation> simulations;
};

/// Finds an element in the cache, or builds it there from the first configuration of its index, after the elements
/// that it rests on. It holds the cache's lock while it lives.
class MarketView {
public:
    /// The inputs are those of a `MarketData`, which always has a fixing store.
    MarketView(const MarketInputs& inputs, MarketViewCache& cache)
        : inputs_(inputs), cache_(cache), lock_(cache.mutex) {}

    Result<const DiscountCurveElement*> resolve_curve(const MarketIndex& index);
    Result<const CreditCurveElement*> resolve_credit_curve(const MarketIndex& index);
    Result<const VolatilitySurfaceElement*> resolve_volatility_surface(const MarketIndex& index);
    Result<const VolatilityCubeElement*> resolve_volatility_cube(const MarketIndex& index);
    Result<const Simulation*> resolve_simulation(const MarketIndex& index);

    std::size_t built_count() const { return cache_.discount_curves.elements.size(); }

    /// What resolving the requests would build, the curves that they rest on included, worked out before anything is
    /// built. What is built, or has failed, counts nothing. Counting stops once the work passes `enough`.
    BuildWork build_work(std::span<const CurveRequest> requests, std::size_t enough);

private:
    Result<DiscountCurveElement> build_curve(const MarketIndex& index);
    Result<const VolatilitySource*> resolve_calibration_source(const CalibrationSource& source);

    const MarketInputs& inputs_;
    MarketViewCache& cache_;
    std::scoped_lock<std::mutex> lock_;
};

}  // namespace dravik
