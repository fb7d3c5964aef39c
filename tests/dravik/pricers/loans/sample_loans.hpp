#pragma once

#include "dravik/instruments/loans/make_loan.hpp"
#include "dravik/pricers/loans/loan_pricer.hpp"
#include "tests/dravik/pricers/pricing_checks.hpp"

namespace dravik {

/// Gives the market a credit curve on SOFR, with spreads from 1% at one year to 2% at ten, and answers its index.
MarketIndex add_borrower(MarketInputs& market);

/// A million dollars from the sample date, at a fixed rate under Actual365, repaid in level monthly instalments.
MakeLoan fixed_loan(double rate, Period term);

AnyPosition loan_position(const MakeLoan& maker, const MarketData& market, TradeSide side = TradeSide::LongReceive);

}  // namespace dravik
