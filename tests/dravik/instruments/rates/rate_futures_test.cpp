/*
 * Checks that a rate futures maker gives the same trade from absolute dates as from tenors, and
 * that it takes its rate definition from the index unless one is supplied.
 */
#include "dravik/instruments/rates/rate_futures.hpp"

#include <gtest/gtest.h>

#include "tests/dravik/instruments/maker_checks.hpp"
#include "tests/dravik/time/dates.hpp"

namespace dravik {
namespace {

MakeRateFutures futures() {
    return {.identifier = "F",
            .market_index = MarketIndex::SONIA,
            .futures_price = 96.0,
            .start = iso_date("2025-05-10"),
            .end = iso_date("2025-08-10")};
}

TEST(MakeRateFutures, QuotesItsRateAsTheIndexDoesOverUnadjustedDates) {
    MakeRateFutures from_tenors = futures();
    // Two months from SampleMarket's 10 March is 10 May, and the three months run on from there to
    // 10 August. These are a Saturday and a Sunday, and both stay as they are.
    from_tenors.start = months(2);
    from_tenors.end = months(3);
    for (const RateFuturesTrade& trade : {must(futures().build()), must(from_tenors.build_using(SampleMarket()))}) {
        EXPECT_EQ((std::vector{trade.start_date, trade.end_date}), iso_dates("2025-05-10 08-10"));
        EXPECT_EQ(trade.rate_definition.day_counter, DayCounter::Actual365);
        EXPECT_EQ(trade.contract_size, 2500.0);
    }
}

TEST(MakeRateFutures, NeedsARateIndexOnlyForItsDefinition) {
    using M = MakeRateFutures;
    expect_required_in_order(futures(), {{"Identifier", &M::identifier},
                                         {"Market index", &M::market_index},
                                         {"Start date", &M::start},
                                         {"End date", &M::end},
                                         {"Futures price", &M::futures_price}});
    expect_date_checks(futures(), "MakeRateFutures", &M::start, "start_date");
    expect_date_checks(futures(), "MakeRateFutures", &M::end, "end_date");

    // VIX has no rate conventions to offer, so the supplied definition is what lets the maker do
    // without them; once it is reset, the index is refused.
    M on_vix = futures();
    on_vix.market_index = MarketIndex::VIX;
    on_vix.rate_definition = RateDefinition();
    expect_refusals(on_vix,
                    {{"Invalid value error: Index is not rate index", [](M& m) { m.rate_definition.reset(); }}});
}

}  // namespace
}  // namespace dravik
