#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "dravik/core/result.hpp"
#include "dravik/indices/discount_policy.hpp"
#include "dravik/instruments/position.hpp"
#include "dravik/market/market_data.hpp"
#include "dravik/pricers/evaluation_results.hpp"
#include "dravik/pricers/request_item.hpp"

namespace dravik {

/// Null where a pricer has none.
using SharedDiscountPolicy = std::shared_ptr<const DiscountPolicy>;

/// A way of pricing, with its settings. Immutable, so threads may share one.
class NativePricer {
public:
    virtual ~NativePricer() = default;

    virtual bool supports(const AnyPosition& trade) const = 0;

    /// Every number in the results is finite. A failure leaves no partial results.
    virtual Result<EvaluationResults> price(const AnyPosition& trade, Requests requests,
                                            const MarketData& market) const = 0;

protected:
    static Failure<> unexpected_trade(std::string_view expected_type, const AnyPosition& trade);
};

/// The kind of a trade as messages identify it: "TypeId(0x...)".
std::string type_identity(const AnyPosition& trade);

/// What a pricer is asked about a trade.
struct PricingCall {
    std::string_view identifier;
    Requests requests;
    const MarketData& market;
};

/// The pricer of one kind of contract. `price_trade` runs a `Valuation`.
template <class Contract>
class PricerOf : public NativePricer {
public:
    using Trade = Position<Contract>;

    bool supports(const AnyPosition& trade) const final { return std::holds_alternative<Trade>(trade); }

    Result<EvaluationResults> price(const AnyPosition& trade, Requests requests, const MarketData& market) const final {
        if (!supports(trade)) return unexpected_trade(trade_type_, trade);
        return price_trade(std::get<Trade>(trade), {identifier_of(trade), requests, market});
    }

protected:
    /// The literal by which it names its own kind of trade when it is handed another.
    explicit PricerOf(std::string_view trade_type) : trade_type_(trade_type) {}

private:
    virtual Result<EvaluationResults> price_trade(const Trade& trade, const PricingCall& call) const = 0;

    std::string_view trade_type_;
};

}  // namespace dravik
