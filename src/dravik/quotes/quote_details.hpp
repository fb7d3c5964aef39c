#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "dravik/indices/compounding.hpp"
#include "dravik/indices/currency.hpp"
#include "dravik/indices/market_index.hpp"
#include "dravik/quotes/quote_instrument_type.hpp"
#include "dravik/quotes/quote_strategies.hpp"
#include "dravik/quotes/strike.hpp"
#include "dravik/quotes/volatility_type.hpp"
#include "dravik/time/date.hpp"
#include "dravik/time/day_counter.hpp"
#include "dravik/time/frequency.hpp"
#include "dravik/time/period.hpp"

namespace dravik {

/// The instrument behind a quote. Details read from a snapshot need not agree with their identifier, nor have the
/// fields that its kind always fills.
struct QuoteDetails {
    /// Exactly as it was given.
    std::string identifier;
    QuoteInstrumentType instrument{};
    std::optional<MarketIndex> market_index;
    std::optional<OptionStrategy> option_strategy;
    std::optional<BondCalibrationStrategy> bond_calibration_strategy;
    std::optional<FxForwardCalibrationStrategy> fx_forward_calibration_strategy;
    std::optional<VolatilityType> vol_type;
    std::optional<double> rate;
    std::optional<double> price;
    /// 0.045 for 4.5 per cent.
    std::optional<double> coupon_rate;
    /// For an FX quote, the base and the quote currency of its pair.
    std::optional<Currency> pay_currency;
    std::optional<Currency> receive_currency;
    std::optional<Strike> strike;
    std::optional<Date> maturity;
    std::optional<Period> tenor;
    std::optional<double> vol_shift;
    std::optional<Currency> currency;
    std::optional<MarketIndex> secondary_market_index;
    std::optional<Period> option_expiry;
    std::optional<std::string> contract_code;
    /// The term of the rate under a caplet.
    std::optional<Period> index_tenor;
    /// Also the frequency of a fixed leg, of a bond's coupons and of a cap's caplets.
    std::optional<Frequency> pay_leg_frequency;
    std::optional<Frequency> receive_leg_frequency;
    std::optional<std::int32_t> settlement_days;
    std::optional<DayCounter> fixed_day_counter;
    std::optional<DayCounter> day_counter;
    std::optional<DayCounter> floating_day_counter;
    std::optional<DayCounter> pay_day_counter;
    std::optional<DayCounter> receive_day_counter;
    std::optional<DayCounter> yield_day_counter;
    /// How a zero rate compounds, and how often.
    std::optional<Compounding> compounding;
    std::optional<Frequency> frequency;

    friend bool operator==(const QuoteDetails&, const QuoteDetails&) = default;
};

}  // namespace dravik
