#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

#include "dravik/pricers/aggregation/compensated_sum.hpp"
#include "dravik/pricers/cashflow_table.hpp"

namespace dravik {

/// Merges the cash-flow tables of a portfolio's members. Rows merge when they are on the same side and agree, bit for
/// bit, in everything but their size and the rate or spread of a linear coupon.
class CashflowAggregator {
public:
    /// After a failure the aggregator is of no further use.
    Result<> aggregate_cashflows(const CashflowTable& table);

    /// By payment date, currency code, type and leg, and then as first met. A merged coupon shows the rate or spread
    /// that earns the summed amount on the summed notional; one without notional shows no details.
    Result<CashflowTable> into_table() &&;

private:
    struct CashflowBucket {
        CashflowRow first_row;
        CompensatedSum amount;
        CompensatedSum notional;
    };

    CashflowBucket& bucket_for(const CashflowRow& row);

    std::vector<CashflowBucket> buckets_;
    /// The positions of the buckets that further rows may join, by the hash of what those rows must share.
    std::unordered_multimap<std::size_t, std::size_t> open_buckets_;
};

}  // namespace dravik
