#pragma once

#include "dravik/instruments/instrument_market.hpp"

namespace dravik {

/// Every index has the same smooth curve, whose zero rate rises from `level` by `slope` a year. Like a real curve it
/// refuses dates before the evaluation date.
struct SampleMarket final : InstrumentMarket {
    explicit SampleMarket(Date date = Date::from_ymd(2025, 3, 10)) : today(date) {}

    Date evaluation_date() const override { return today; }
    bool anchor_fixings() const override { return anchored; }
    Result<double> fixing(const MarketIndex& index, Date date) const override;
    const FixingStore& fixings() const override { return fixing_store; }
    Result<Real> discount(const MarketIndex& index, Date date) const override;

    double discount_factor(Date date) const;

    /// A different rate near 5% for every day from `first` to the eve of the evaluation date.
    void fix_daily(const MarketIndex& index, Date first);

    Date today;
    bool anchored = true;
    Real level = 0.04;
    double slope = 0.002;
    FixingStore fixing_store;
};

}  // namespace dravik
