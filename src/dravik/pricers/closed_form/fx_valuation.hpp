#pragma once

#include "dravik/pricers/valuation.hpp"

namespace dravik {

/// An exchange of two currencies on one date, by covered interest parity.
struct OutrightForward {
    /// In the quote currency per unit of the base currency.
    Real rate;
    /// Of the quote currency.
    Real discount;
};

/// What the valuations of an FX forward and an FX option share.
class FxValuation : public Valuation {
protected:
    FxValuation(const PricingCall& call, FxPair currencies, const DiscountPolicy& policy)
        : Valuation(call), currencies_(currencies), policy_(policy) {}

    /// For the curves of both currencies, their spot rate and the conversion of the value.
    MarketDataRequest forward_request() const;

    Result<OutrightForward> outright_forward(Date date) const;

    /// The base currency's, then the quote currency's.
    Result<> report_curves();

private:
    Result<const CurveView*> curve_of(Currency currency) const;

    FxPair currencies_;
    const DiscountPolicy& policy_;
};

}  // namespace dravik
