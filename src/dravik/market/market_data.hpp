#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "dravik/bootstrap/build_work.hpp"
#include "dravik/core/result.hpp"
#include "dravik/instruments/instrument_market.hpp"
#include "dravik/market/market_inputs.hpp"
#include "dravik/market/market_snapshot.hpp"
#include "dravik/termstructures/elements.hpp"
#include "dravik/time/timestamp.hpp"

namespace dravik {

struct CurveRequest;
struct MarketViewCache;
struct Simulation;

/// The indices of what a market has built so far, each list in the order of the indices.
struct BuiltIndices {
    std::vector<MarketIndex> discount_curves;
    std::vector<MarketIndex> volatility_surfaces;
    std::vector<MarketIndex> volatility_cubes;
    std::vector<MarketIndex> simulations;
};

/// The market of one pricing context. Its inputs never change: a changed market is a new one, made from a copy of
/// `inputs()`. Curves and volatilities are built when they are first asked for, and then kept. Threads may share it.
///
/// A maker is handed it as it is: `maker.build_using(market)`. A pricer reads it through a `MarketDataResponse`.
class MarketData final : public InstrumentMarket {
public:
    explicit MarketData(MarketInputs inputs = {});

    /// Fails for an FX rate that is not finite and positive. The configurations are not validated.
    static Result<MarketData> from_snapshot(MarketSnapshot snapshot, std::shared_ptr<const FixingStore> fixings,
                                            QuoteLevel level, bool anchor_fixings = true);

    /// A snapshot holds neither the fixings nor the settings for them and for the quote level.
    MarketSnapshot snapshot_inputs(Timestamp timestamp) const;

    const MarketInputs& inputs() const { return inputs_; }
    const FixingStore& fixings() const override { return *inputs_.fixings; }

    /// Present when the market was rebuilt from a snapshot.
    std::optional<Timestamp> snapshot_timestamp() const { return snapshot_timestamp_; }

    /// An element lasts as long as the market or a copy of it. Whatever was built on the way to a failure is kept.
    Result<const DiscountCurveElement*> discount_curve(const MarketIndex& index) const;
    Result<const CreditCurveElement*> credit_curve(const MarketIndex& index) const;
    Result<const VolatilitySurfaceElement*> volatility_surface(const MarketIndex& index) const;
    Result<const VolatilityCubeElement*> volatility_cube(const MarketIndex& index) const;
    Result<const Simulation*> simulation(const MarketIndex& index) const;

    /// Always fails `NotFound`: no kind of configuration builds one.
    Result<const DividendCurveElement*> dividend_curve(const MarketIndex& index) const;

    /// What resolving the requests would build, worked out before anything is built (`MarketView::build_work`).
    BuildWork build_work(std::span<const CurveRequest> requests, std::size_t enough) const;

    /// A copy that shares this market's elements, and whose requests, with those of its own copies, build no more
    /// than `flows` of them in all (in the units of `BuildWork::flows`). A request beyond that builds nothing and fails
    /// at once, and `refused_build` then tells what it would have built. Its copies must stay on one thread.
    MarketData limited_to(std::size_t flows) const;

    /// Fails unless the market may build what the requests need, which it then counts as built. Always succeeds on
    /// a market without a limit.
    Result<> allow_build(std::span<const CurveRequest> requests) const;

    /// On a limited market, the work of the first request that it refused.
    std::optional<BuildWork> refused_build() const;

    /// How many discount curves have been built so far.
    std::size_t built_count() const;
    BuiltIndices built_indices() const;

    Date evaluation_date() const override { return inputs_.quotes.reference_date(); }
    bool anchor_fixings() const override { return inputs_.anchor_fixings; }
    Result<double> fixing(const MarketIndex& index, Date date) const override;
    Result<Real> discount(const MarketIndex& index, Date date) const override;

private:
    struct BuildAllowance {
        std::size_t flows = 0;
        std::optional<BuildWork> refused;
    };

    MarketInputs inputs_;
    std::optional<Timestamp> snapshot_timestamp_;
    std::shared_ptr<MarketViewCache> cache_;
    /// Null unless the market is limited.
    std::shared_ptr<BuildAllowance> allowance_;
};

}  // namespace dravik
