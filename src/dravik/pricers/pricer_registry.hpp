#pragma once

#include <memory>
#include <vector>

#include "dravik/pricers/native_pricer.hpp"

namespace dravik {

/// Sends each trade to the pricer of its kind. Copies share their pricers.
class PricerRegistry {
public:
    /// It takes over every kind of trade that it supports.
    void add(std::shared_ptr<const NativePricer> pricer);

    /// Fails `NotFound` when no pricer supports the trade.
    Result<EvaluationResults> evaluate(const AnyPosition& trade, Requests requests, const MarketData& market) const;

private:
    /// Newest first.
    std::vector<std::shared_ptr<const NativePricer>> pricers_;
};

}  // namespace dravik
