#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "dravik/core/result.hpp"
#include "dravik/instruments/instrument_market.hpp"
#include "dravik/instruments/loans/loan_settings.hpp"
#include "dravik/instruments/loans/loan_trade.hpp"

namespace dravik {

/// A loan as a term sheet states it.
struct LoanContractTerms {
    Date start_date;
    Date maturity_date;
    std::optional<Currency> currency;
    double notional = 0.0;
    /// The fixed rate, or the spread over the index.
    double rate = 0.0;
    std::optional<MarketIndex> market_index;
    /// The name of a `RepaymentKind`, in any case.
    std::string repayment = "French";
    Frequency payment_frequency = Frequency::Monthly;
    /// By default a fixed coupon accrues Actual365, and a floating one as its index does.
    std::optional<DayCounter> day_counter;
    LoanSettings settings;
};

/// The market is read only when instalments have to be sized at a floating rate. A failure is the text for the user.
Result<LoanTrade, std::string> build_loan_contract(const LoanContractTerms& terms, std::string_view identifier,
                                                   const InstrumentMarket& market);

}  // namespace dravik
