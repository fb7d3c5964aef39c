#pragma once

#include <vector>

#include "dravik/pricers/valuation.hpp"

namespace dravik {

/// What the valuations of an equity forward and an equity option share.
class EquityValuation : public Valuation {
protected:
    /// The underlying must outlive it.
    EquityValuation(const PricingCall& call, const MarketIndex& underlying, DiscountTarget target,
                    const DiscountPolicy* policy);

    /// For these elements of the underlying, then the discount curve, the spot and the conversion of the value.
    Result<MarketDataRequest> request_for(const std::vector<CurveKind>& elements) const;

    /// The policy's choice, or without one the underlying's own curve.
    Result<const CurveView*> discount_curve() const;

    /// The underlying's fixing on the evaluation date.
    Result<double> spot() const;

    /// The same, as a risk factor named after the underlying.
    Result<Real> reported_spot();

    /// The spot grown on that curve, less dividends if the market has a curve of them.
    Result<Real> forward_price(const Real& spot, const CurveView& growth_curve, Date date) const;

    void report_dividend_curve();

private:
    const MarketIndex& underlying_;
    DiscountTarget target_;
    const DiscountPolicy* policy_;
};

}  // namespace dravik
