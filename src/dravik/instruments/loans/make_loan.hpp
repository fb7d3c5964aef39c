#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "dravik/instruments/date_or_tenor.hpp"
#include "dravik/instruments/loans/loan_trade.hpp"

namespace dravik {

/// The calendar and its convention move tenors, payments and fixings, but no accrual period.
struct MakeLoan {
    std::optional<std::string> identifier;
    std::optional<Currency> currency;
    std::optional<double> notional;
    DateOrTenor start;
    DateOrTenor maturity;

    /// One for each period from the first. The last one runs to maturity.
    std::vector<CouponDefinition::Rate> coupons;
    Frequency payment_frequency = Frequency::Monthly;
    LoanRepayment repayment;
    /// The annual rate at which the instalments are sized, by default the first coupon's. Only `build_using` can find
    /// that of a floating coupon.
    std::optional<double> amortization_rate;

    /// By default the index's own. An index that fixes daily then resets with each payment.
    std::optional<Frequency> fixing_frequency;
    /// Business days from a fixing to its reset.
    std::int32_t fixing_lag = 0;
    /// By default the index's own.
    std::optional<Period> index_tenor;
    Calendar calendar;
    BusinessDayConvention business_day_convention = BusinessDayConvention::Unadjusted;

    PrepaymentModel prepayment;
    /// CPRs that apply so long after the start. `build_using` makes them the prepayment model.
    std::vector<std::pair<Period, double>> prepayment_tenors;
    std::optional<MarketIndex> credit_index;
    double recovery = 0.4;

    Result<LoanTrade> build() const;
    Result<LoanTrade> build_using(const InstrumentMarket& market) const;
};

}  // namespace dravik
