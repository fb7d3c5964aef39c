#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "dravik/core/result.hpp"
#include "dravik/instruments/instrument_market.hpp"
#include "dravik/market/market_inputs.hpp"
#include "dravik/market/market_snapshot.hpp"
#include "dravik/termstructures/elements.hpp"
#include "dravik/time/timestamp.hpp"

namespace dravik {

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

    /// How many discount curves have been built so far.
    std::size_t built_count() const;
    BuiltIndices built_indices() const;

    Date evaluation_date() const override { return inputs_.quotes.reference_date(); }
    bool anchor_fixings() const override { return inputs_.anchor_fixings; }
    Result<double> fixing(const MarketIndex& index, Date date) const override;
    Result<Real> discount(const MarketIndex& index, Date date) const override;

private:
    MarketInputs inputs_;
    std::optional<Timestamp> snapshot_timestamp_;
    std::shared_ptr<MarketViewCache> cache_;
};

}  // namespace dravik
