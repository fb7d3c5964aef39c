#pragma once

#include <optional>
#include <span>
#include <variant>
#include <vector>

#include "dravik/core/result.hpp"
#include "dravik/instruments/instrument_market.hpp"
#include "dravik/market/market_data.hpp"
#include "dravik/market/market_data_request.hpp"
#include "dravik/models/calibration_basket.hpp"
#include "dravik/termstructures/curve_view.hpp"
#include "dravik/termstructures/fx_view.hpp"
#include "dravik/termstructures/volatility_view.hpp"

namespace dravik {

struct ElementView {
    CurveKind kind;
    MarketIndex market_index;
    std::variant<CurveView, VolatilityView> view;
};

struct FxVolatilitySurface {
    const VolatilityView* surface;
    /// Whether it is the surface of the opposite pair.
    bool inverted;
};

/// One valuation's reading of a market, which must outlive it: a view of each element that was requested. The views
/// stay where they are for as long as it lives. A lookup of an element that was not requested fails `NotFound`.
class MarketDataResponse final : public InstrumentMarket {
public:
    /// Builds what the market has not built yet, and fails at the first entry of the request that it cannot supply.
    static Result<MarketDataResponse> resolve(const MarketData& market, const MarketDataRequest& request);

    /// Makes all its quotes and FX rates inputs of the thread's recording. Until then its views answer constants.
    void register_variables();

    Result<const CurveView*> discount_curve(const MarketIndex& index) const;
    Result<const CurveView*> dividend_curve(const MarketIndex& index) const;
    Result<const CurveView*> credit_curve(const MarketIndex& index) const;
    Result<const VolatilityView*> volatility_surface(const MarketIndex& index) const;
    Result<const VolatilityView*> volatility_cube(const MarketIndex& index) const;

    Result<const VolatilityView*> volatilities(const CalibrationSource& source) const;

    /// Present when the request named a calibration.
    const std::optional<SelectedBasket>& calibration_basket() const { return calibration_basket_; }

    /// The pair's own surface, or else that of the opposite pair.
    Result<FxVolatilitySurface> fx_volatility_surface(FxPair pair) const;

    /// In the order of the request, each once.
    std::span<const ElementView> elements() const { return elements_; }

    /// All the market's rates, or none when the request named no target and no currency but the base.
    const FxView& fx() const { return fx_; }
    Result<Real> exchange_rate(Currency from, Currency to) const { return fx_.exchange_rate(from, to); }
    Result<Real> in_base_currency(const Real& amount, Currency currency) const;

    Result<const PricerConfiguration*> pricer_configuration(PricerInstrumentType type) const;

    Currency base_currency() const { return market_->inputs().base_currency; }
    QuoteLevel quote_level() const { return market_->inputs().quote_level; }

    Date evaluation_date() const override { return market_->evaluation_date(); }
    bool anchor_fixings() const override { return market_->anchor_fixings(); }
    Result<double> fixing(const MarketIndex& index, Date date) const override;
    const FixingStore& fixings() const override { return market_->fixings(); }
    Result<Real> discount(const MarketIndex& index, Date date) const override;

private:
    MarketDataResponse(const MarketData& market, std::vector<ElementView> elements, const FxStore& fx_rates);

    const MarketData* market_;
    std::vector<ElementView> elements_;
    const FxStore* fx_rates_;
    FxView fx_;
    std::optional<SelectedBasket> calibration_basket_;
};

}  // namespace dravik
