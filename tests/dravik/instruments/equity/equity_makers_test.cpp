/*
 * Checks the makers of equity forwards and European options, which follow one pattern. Each is
 * first built from a two-month tenor with build_using(), which takes the evaluation date from a
 * sample market. The resolved date is then written back into the maker, so that the checks of
 * required inputs and dates start from a maker that needs no market.
 */
#include <gtest/gtest.h>

#include "dravik/instruments/equity/equity_european_option.hpp"
#include "dravik/instruments/equity/equity_forward.hpp"
#include "tests/dravik/instruments/maker_checks.hpp"
#include "tests/dravik/time/dates.hpp"

namespace dravik {
namespace {

TEST(MakeEquityForward, DeliversOnAnUnadjustedDateAndNamesWhatIsMissing) {
    using M = MakeEquityForward;
    M maker{.identifier = "F",
            .market_index = MarketIndex::equity("ACME"),
            .currency = Currency::USD,
            .strike = 100.0,
            .delivery = months(2)};
    const EquityForwardTrade forward = must(maker.build_using(SampleMarket()));
    // Two months from 2025-03-10 is a Saturday. It is kept, as no calendar was given.
    EXPECT_EQ(forward.delivery_date, iso_date("2025-05-10"));
    // The maker sets no day counter, so this is the default.
    EXPECT_EQ(forward.day_counter, DayCounter::Actual360);

    // A tenor left in place would fail as unresolved and hide the missing-input errors tested
    // next.
    maker.delivery = forward.delivery_date;
    expect_required_in_order(maker, {{"Identifier", &M::identifier},
                                     {"Market index", &M::market_index},
                                     {"Delivery date", &M::delivery},
                                     {"Strike", &M::strike},
                                     {"Currency", &M::currency}});
    expect_date_checks(maker, "MakeEquityForward", &M::delivery, "delivery_date");
}

TEST(MakeEquityEuropeanOption, ExpiresOnAnUnadjustedDateAndNamesWhatIsMissing) {
    using M = MakeEquityEuropeanOption;
    M maker{.identifier = "O",
            .market_index = MarketIndex::equity("ACME"),
            .currency = Currency::USD,
            .strike = Strike::relative(5.0),
            .option_type = OptionType::Put,
            .expiry = months(2)};
    const EquityEuropeanOptionTrade option = must(maker.build_using(SampleMarket()));
    EXPECT_EQ(option.expiry_date, iso_date("2025-05-10"));
    // A relative strike stays relative in the trade; building does not turn it into an absolute
    // level, even with a market at hand.
    EXPECT_TRUE(option.strike == Strike::relative(5.0) && option.day_counter == DayCounter::Actual360);

    maker.expiry = option.expiry_date;
    // The option type is checked between strike and currency, and the order of this list has to
    // follow the maker's own checks.
    expect_required_in_order(maker, {{"Identifier", &M::identifier},
                                     {"Market index", &M::market_index},
                                     {"Expiry date", &M::expiry},
                                     {"Strike", &M::strike},
                                     {"Option type", &M::option_type},
                                     {"Currency", &M::currency}});
    expect_date_checks(maker, "MakeEquityEuropeanOption", &M::expiry, "expiry_date");
}

}  // namespace
}  // namespace dravik
