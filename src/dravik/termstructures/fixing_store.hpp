#pragma once

#include <map>
#include <optional>

#include "dravik/core/result.hpp"
#include "dravik/indices/market_index.hpp"
#include "dravik/time/date.hpp"

namespace dravik {

/// The observed values of indices. Only the exact date counts: no neighbouring fixing stands in for a missing one.
/// Once filled, it is shared as a `shared_ptr<const FixingStore>`.
class FixingStore {
public:
    using Series = std::map<Date, double>;

    /// Replaces the value that the index has on that date.
    void insert(const MarketIndex& index, Date date, double value);

    /// No series is empty.
    const std::map<MarketIndex, Series>& all_series() const { return series_; }

    /// Never null. Fails `NotFound` for an index without fixings.
    Result<const Series*> index_fixings(const MarketIndex& index) const;

    /// Fails `NotFound`, saying whether the index or only the date is missing.
    Result<double> fixing(const MarketIndex& index, Date date) const;

    /// For a fixing that may well be missing.
    std::optional<double> find(const MarketIndex& index, Date date) const;

private:
    std::map<MarketIndex, Series> series_;
};

}  // namespace dravik
