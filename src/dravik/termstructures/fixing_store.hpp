#pragma once

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "dravik/core/result.hpp"
#include "dravik/indices/market_index.hpp"
#include "dravik/time/date.hpp"

namespace dravik {

/// The observed values of indices. Only the exact date counts: no neighbouring fixing stands in for a missing one.
/// Once filled, it is shared as a `shared_ptr<const FixingStore>`.
class FixingStore {
public:
    struct Fixing {
        Date date;
        double value = 0.0;
    };

    /// In order of date, each date once.
    using Series = std::vector<Fixing>;

    /// Replaces the value that the index has on that date. Cheapest in order of date.
    void insert(const MarketIndex& index, Date date, double value);

    /// In order of index. No series is empty.
    const std::vector<std::pair<MarketIndex, Series>>& all_series() const { return series_; }

    /// Never null. Fails `NotFound` for an index without fixings.
    Result<const Series*> index_fixings(const MarketIndex& index) const;

    /// Fails `NotFound`, saying whether the index or only the date is missing.
    Result<double> fixing(const MarketIndex& index, Date date) const;

    /// For a fixing that may well be missing.
    std::optional<double> find(const MarketIndex& index, Date date) const;

    class Reader;

private:
    const Series* series_of(const MarketIndex& index) const;

    // Valuation looks a fixing up for each day of a running coupon: a store holds few indices, and a series is
    // searched faster in one block than through a tree.
    std::vector<std::pair<MarketIndex, Series>> series_;
};

/// Finds the fixings of one index as `FixingStore::find` does, in any order of date, but fastest in order of date, as
/// a running coupon reads them: each search starts where the last one ended. Refers to the store.
class FixingStore::Reader {
public:
    Reader(const FixingStore& store, const MarketIndex& index) : series_(store.series_of(index)) {}

    std::optional<double> find(Date date) {
        // The business days of a coupon are consecutive fixings.
        if (series_ && next_ < series_->size() && (*series_)[next_].date == date) return (*series_)[next_++].value;
        return search(date);
    }

private:
    std::optional<double> search(Date date);

    /// Null when the store has no fixings of the index.
    const Series* series_;
    /// Just after the last fixing found.
    std::size_t next_ = 0;
};

}  // namespace dravik
