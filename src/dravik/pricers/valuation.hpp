#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "dravik/ad/recording.hpp"
#include "dravik/market/market_data_response.hpp"
#include "dravik/pricers/native_pricer.hpp"

namespace dravik {

/// One pricing of one trade: the frame that all pricers share. A pricer derives from it, says what market data it needs
/// and computes its measures; its members are its scratch for that call.
///
///     class FuturesValuation final : public Valuation {
///         Result<MarketDataRequest> market_data_request() const override {
///             return MarketDataRequest{.curves = {{CurveKind::Discount, futures_.market_index}}};
///         }
///         Result<Real> value() override {
///             report_elements();
///             DRAVIK_TRY(const Real rate, projected_index_rate(futures_.market_index, start, end, market()));
///             return 100.0 - 100.0 * rate;
///         }
///     };
///
/// The frame resolves the request, values at most once, records only that valuation and only when sensitivities are
/// requested, sweeps once, and refuses results that are not finite.
class Valuation {
public:
    virtual ~Valuation() = default;
    Valuation(const Valuation&) = delete;
    Valuation& operator=(const Valuation&) = delete;

    Result<EvaluationResults> run() &&;

protected:
    explicit Valuation(const PricingCall& call) : call_(call) {}

    bool is_requested(Measure measure) const { return asks_for(call_.requests, measure); }
    Date evaluation_date() const { return call_.market.evaluation_date(); }

    /// What the request is made of. Valuing reads `market` instead.
    const MarketData& market_data() const { return call_.market; }

    /// The answer to the request. Outside `value` nothing that is computed from it is recorded.
    const MarketDataResponse& market() const { return response_.value(); }

    /// What `value` answers, which runs on the first call only. For a measure that builds on the valuation.
    Result<double> present_value();

    /// Called in `value`, these say which sensitivities are listed, and in what order. Equal labels are summed, and the
    /// response's FX rates always follow. A view is one of `market`'s own, and counts once however often it is named.
    void report(const CurveView& curve);
    void report(const VolatilityView& volatilities);
    /// Every curve of the response, then every surface and cube.
    void report_elements();
    /// An input that is no part of an element, such as a spot price or a Z-spread.
    Real reported_variable(std::string label, double value);

private:
    struct LabelledVariable {
        std::string label;
        Real variable;
    };

    using RiskSource = std::variant<const CurveView*, const VolatilityView*, LabelledVariable>;

    /// Also the place for the checks that come before the market is touched.
    virtual Result<MarketDataRequest> market_data_request() const = 0;

    /// Runs once the market has answered, whatever was requested.
    virtual Result<> prepare() { return {}; }

    /// Of the whole position, in the currency in which it is reported.
    virtual Result<Real> value() = 0;

    /// Answers or refuses a request for anything but `Value` and `Sensitivities`. By default the measure stays absent.
    virtual Result<> measure(RequestItem, EvaluationResults&) { return {}; }

    template <class View>
    void report_once(const View* view);

    Result<Real> value_with_sensitivities();
    Result<Sensitivities> swept_sensitivities(const Recording& recording) const;

    PricingCall call_;
    std::optional<MarketDataResponse> response_;
    std::optional<double> present_value_;
    std::optional<Sensitivities> sensitivities_;
    /// Null unless `value` is being recorded.
    Recording* recording_ = nullptr;
    std::vector<RiskSource> risk_sources_;
};

}  // namespace dravik
