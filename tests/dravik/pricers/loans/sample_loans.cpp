/*
 * Builds the borrower, the loan terms and the position that the loan tests start from. A borrower
 * is written into the market inputs, so it must be added before MarketData is made from them.
 */
#include "tests/dravik/pricers/loans/sample_loans.hpp"

namespace dravik {

MarketIndex add_borrower(MarketInputs& market) {
    const QuoteRows spreads{
        {"cds_BORROWER_USD_1Y", 0.01}, {"cds_BORROWER_USD_5Y", 0.015}, {"cds_BORROWER_USD_10Y", 0.02}};
    market.credit_curve_configurations.push_back({.market_index = MarketIndex::credit("BORROWER"),
                                                  .currency = Currency::USD,
                                                  .discount_index = MarketIndex::SOFR,
                                                  .recovery = 0.4,
                                                  .quotes = add_quotes(market, spreads)});
    return market.credit_curve_configurations.back().market_index;
}

MakeLoan fixed_loan(double rate, Period term) {
    // The maturity is a period rather than a date, so it moves along when a test replaces the
    // start.
    return {.identifier = "loan",
            .currency = Currency::USD,
            .notional = 1e6,
            .start = sample_market_date,
            .maturity = term,
            .coupons = {InterestRate{rate, {.day_counter = DayCounter::Actual365}}}};
}

AnyPosition loan_position(const MakeLoan& maker, const MarketData& market, TradeSide side) {
    // The maker's notional must be set, since it is dereferenced here.
    return position_in(must(maker.build_using(market)), side, {}, *maker.notional);
}

}  // namespace dravik
