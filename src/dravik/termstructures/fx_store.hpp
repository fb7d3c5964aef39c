#pragma once

#include <optional>
#include <span>
#include <vector>

#include "dravik/ad/weight.hpp"
#include "dravik/core/result.hpp"
#include "dravik/indices/currency.hpp"

namespace dravik {

struct FxRateRecord {
    Currency base{};
    Currency quote{};
    /// The price of one unit of `base` in `quote`.
    double rate = 0.0;
};

/// Spot exchange rates, one for each ordered pair of currencies. A pair and its opposite may both be held, and each is
/// then used as it stands. A valuation that needs risk reads the store through an `FxView`.
class FxStore {
public:
    /// Of two records for one pair, the later holds.
    static FxStore from_rates(std::span<const FxRateRecord> records);

    /// Returns the rate that it replaces.
    std::optional<double> insert(Currency base, Currency quote, double rate);

    /// By base, then quote, in the order of `Currency`.
    std::span<const FxRateRecord> rates() const { return rates_; }

    /// The price of one unit of `from` in `to`, along a shortest chain of pairs, each usable both ways; of several, the
    /// first in the order of `rates`. Fails `NotFound` when there is none. When `weights` is given, the derivatives are
    /// appended to it, indexed as `rates`.
    Result<double> exchange_rate(Currency from, Currency to, std::vector<Weight>* weights = nullptr) const;

private:
    std::size_t position_for(Currency base, Currency quote) const;
    bool holds_at(std::size_t position, Currency base, Currency quote) const;

    std::vector<FxRateRecord> rates_;
};

}  // namespace dravik
