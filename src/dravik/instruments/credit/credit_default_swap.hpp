#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "dravik/indices/discount_policy.hpp"
#include "dravik/instruments/date_or_tenor.hpp"
#include "dravik/time/day_counter.hpp"

namespace dravik {

struct CdsTrade {
    static constexpr std::string_view kind = "CreditDefaultSwap";

    std::string identifier;
    /// Always a `Credit` index.
    MarketIndex credit_index;
    MarketIndex discount_index;
    /// The running premium, a decimal per year.
    double spread = 0.0;
    /// In [0, 1).
    double recovery = 0.0;
    /// Before the maturity.
    Date start_date;
    Date maturity_date;
    Frequency premium_frequency{};
    DayCounter day_counter{};
    Currency currency{};

    DiscountTarget discount_target() const { return {AssetClass::Credit, std::nullopt, currency}; }
};

/// By default the recovery is 0.4 and the premium is paid quarterly, Actual360.
struct MakeCreditDefaultSwap {
    std::optional<std::string> identifier;
    std::optional<MarketIndex> credit_index;
    std::optional<MarketIndex> discount_index;
    std::optional<Currency> currency;
    std::optional<double> spread;
    std::optional<double> recovery;
    std::optional<Frequency> premium_frequency;
    std::optional<DayCounter> day_counter;
    DateOrTenor start;
    DateOrTenor maturity;
    /// These two serve only to resolve tenors.
    std::optional<Calendar> calendar;
    std::optional<BusinessDayConvention> business_day_convention;

    Result<CdsTrade> build() const;
    Result<CdsTrade> build_using(const InstrumentMarket& market) const;
};

}  // namespace dravik
