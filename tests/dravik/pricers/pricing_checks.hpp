#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dravik/pricers/native_pricer.hpp"
#include "tests/dravik/market/sample_markets.hpp"
#include "tests/support/results.hpp"

namespace dravik {

/// Dollar collateral that earns SOFR.
SharedDiscountPolicy sofr_collateral();

/// Traded on the sample date. `written_notional` is what `terms.notional` would replace.
template <class Contract>
AnyPosition position_in(Contract contract, TradeSide side = TradeSide::LongReceive, const PositionTerms& terms = {},
                        double written_notional = 1.0) {
    const bool has_foreign_leg = requires {
        contract.foreign_index;
    };
    const InstrumentContract written(std::move(contract), written_notional,
                                     has_foreign_leg ? std::optional(1.0) : std::nullopt);
    return must(create_position(written, sample_market_date, side, terms));
}

inline Result<EvaluationResults> priced(const NativePricer& pricer, const AnyPosition& trade, const MarketData& market,
                                        std::initializer_list<RequestItem> requests) {
    return pricer.price(trade, requests, market);
}

/// A failure is thrown.
double price_of(const NativePricer& pricer, const AnyPosition& trade, const MarketData& market);
double fair_rate_of(const NativePricer& pricer, const AnyPosition& trade, const MarketData& market,
                    std::uint64_t target = 0);
Sensitivities sensitivities_of(const NativePricer& pricer, const AnyPosition& trade, const MarketData& market);

std::vector<std::string> labels_of(const Sensitivities& sensitivities);
std::vector<double> values_of(const Sensitivities& sensitivities);

struct BumpSettings {
    /// Relative to a sensitivity, or to a hundredth of the largest where that is more.
    double tolerance = 1e-6;
    /// Risk factors that begin with one of these are not compared.
    std::vector<std::string_view> ignored;
};

/// Bumps every quote, FX rate and equity spot of the market both ways, rebuilds the market and prices again. Answers
/// one line for each risk factor on which the pricer's sensitivities disagree, whether or not they list it:
///
///     EXPECT_EQ(disagreements_with_bumps(pricer, trade, usd_market()), "");
std::string disagreements_with_bumps(const NativePricer& pricer, const AnyPosition& trade, const MarketInputs& market,
                                     const BumpSettings& settings = {});

}  // namespace dravik
