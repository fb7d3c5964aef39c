/*
 * Checks the makers of FX forwards and FX European options, from tenors resolved against a sample
 * market to the errors for missing inputs. A forward is deliverable until a fixing tenor is given;
 * it then becomes non-deliverable and also needs a settlement currency. The option maker derives
 * its market index from the currency pair.
 */
#include <gtest/gtest.h>

#include "dravik/instruments/fx/fx_european_option.hpp"
#include "dravik/instruments/fx/fx_forward.hpp"
#include "tests/dravik/instruments/maker_checks.hpp"
#include "tests/dravik/time/dates.hpp"

namespace dravik {
namespace {

MakeFxForward forward() {
    // Only forward points are set, with no forward price, so clearing them leaves the maker
    // without either.
    return {.identifier = "F",
            .base_currency = Currency::USD,
            .quote_currency = Currency::BRL,
            .forward_points = 0.1,
            .delivery = iso_date("2025-05-10")};
}

TEST(MakeFxForward, AFixingTenorFromTheEvaluationDateMakesItNonDeliverable) {
    const SampleMarket market;
    MakeFxForward maker = forward();
    maker.delivery = months(2);
    const FxForwardTrade delivered = must(maker.build_using(market));
    EXPECT_EQ(delivered.delivery_date, iso_date("2025-05-10"));
    // The points are carried over as given, and no forward price is derived from them.
    EXPECT_TRUE(!delivered.non_deliverable && !delivered.forward_price && delivered.forward_points == 0.1);

    // The same maker is changed step by step from here, so each check depends on the settings
    // before it.
    maker.fixing_tenor = months(2);
    EXPECT_EQ(error_of(maker.build_using(market)), "Value not set error: NDF settlement currency");
    maker.ndf_settlement_currency = Currency::USD;
    // The fixing counts forward from the evaluation date and not back from delivery. Both tenors
    // reach 2025-05-10, and a fixing on the delivery date itself is allowed.
    EXPECT_EQ(must(maker.build_using(market)).non_deliverable, (NonDeliverable{Currency::USD, iso_date("2025-05-10")}));
    // From 2025-03-10, 61 days reach the delivery date, so 62 gives 2025-05-11, the first date
    // that is too late.
    maker.fixing_tenor = days(62);
    EXPECT_EQ(error_of(maker.build_using(market)),
              "Invalid value error: NDF fixing date cannot be after delivery date");
}

TEST(MakeFxForward, RefusesMissingAndUnusableInputs) {
    using M = MakeFxForward;
    expect_required_in_order(forward(), {{"Identifier", &M::identifier},
                                         {"Delivery date", &M::delivery},
                                         {"Base currency", &M::base_currency},
                                         {"Quote currency", &M::quote_currency},
                                         {"Either forward price or forward points", &M::forward_points}});
    expect_date_checks(forward(), "MakeFxForward", &M::delivery, "delivery_date");
    // An absolute delivery date is not enough: a fixing tenor alone still needs an evaluation
    // date, so building without a market is refused.
    expect_refusals(forward(),
                    {{"Unresolved product: MakeFxForward requires an evaluation date to resolve delivery_tenor or "
                      "fixing_tenor. Supply the corresponding absolute dates or call maker.build_using(&context)",
                      [](M& m) { m.fixing_tenor = months(1); }}});
}

TEST(MakeFxEuropeanOption, TakesItsIndexFromThePair) {
    using M = MakeFxEuropeanOption;
    // No market index is set here. The pair is required in addition to the two currencies, and the
    // index comes from it.
    M maker{.identifier = "O",
            .fx_pair = FxPair{Currency::EUR, Currency::USD},
            .base_currency = Currency::EUR,
            .quote_currency = Currency::USD,
            .strike = Strike::absolute(1.1),
            .option_type = OptionType::Put,
            .expiry = months(2)};
    const FxEuropeanOptionTrade option = must(maker.build_using(SampleMarket()));
    EXPECT_EQ(option.expiry_date, iso_date("2025-05-10"));
    EXPECT_EQ(to_string(option.market_index), "FxPair(EURUSD)");
    EXPECT_TRUE(option.option_type == OptionType::Put && option.day_counter == DayCounter::Actual360);

    // An absolute expiry lets the following checks run without a market.
    maker.expiry = option.expiry_date;
    expect_required_in_order(maker, {{"Identifier", &M::identifier},
                                     {"Expiry date", &M::expiry},
                                     {"Strike", &M::strike},
                                     {"Option type", &M::option_type},
                                     {"Base currency", &M::base_currency},
                                     {"Quote currency", &M::quote_currency},
                                     {"FX pair", &M::fx_pair}});
    expect_date_checks(maker, "MakeFxEuropeanOption", &M::expiry, "expiry_date");
}

}  // namespace
}  // namespace dravik
