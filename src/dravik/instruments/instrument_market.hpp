#pragma once

#include "dravik/ad/real.hpp"
#include "dravik/core/result.hpp"
#include "dravik/indices/market_index.hpp"
#include "dravik/termstructures/fixing_store.hpp"
#include "dravik/time/date.hpp"

namespace dravik {

/// All that an instrument sees of a market: makers count their tenors from its evaluation date, and coupons take
/// their rates from its fixings and curves.
class InstrumentMarket {
public:
    virtual ~InstrumentMarket() = default;

    /// Also the reference date of the curves.
    virtual Date evaluation_date() const = 0;

    /// Whether an observation made before the evaluation date takes its stored fixing. If not, all are projected.
    virtual bool anchor_fixings() const = 0;

    /// The fixing stored for exactly this date.
    virtual Result<double> fixing(const MarketIndex& index, Date date) const = 0;

    /// Where `fixing` finds them, for reading many at once.
    virtual const FixingStore& fixings() const = 0;

    /// The discount factor on the index's own curve. Never asked for a date before the evaluation date.
    virtual Result<Real> discount(const MarketIndex& index, Date date) const = 0;

    bool uses_fixing_of(Date observation_date) const {
        return observation_date < evaluation_date() && anchor_fixings();
    }
};

}  // namespace dravik
