/*
 * Resolves requests against a small market and checks what the response holds, what it refuses and
 * which message a lookup gives. The market has two discount curves, one fixing, one exchange rate,
 * one volatility surface and one pricer configuration, so a test can name something absent just by
 * stepping outside these. The last test works on the request alone and checks which curves a
 * discount policy adds to it.
 */
#include "dravik/market/market_data_response.hpp"

#include <gtest/gtest.h>

#include "tests/dravik/market/sample_markets.hpp"
#include "tests/support/results.hpp"

namespace dravik {
namespace {

using enum Currency;

const MarketIndex sofr = MarketIndex::SOFR;
const MarketIndex acme = MarketIndex::equity("ACME");
// Three days before 10 March 2025. The only SOFR fixing is on this day, which leaves the market
// date itself without one.
constexpr Date friday = sample_market_date.add_days(-3);

MarketData small_market() {
    MarketInputs inputs = empty_market();
    add_flat_curve(inputs, sofr, USD, 0.04);
    add_flat_curve(inputs, MarketIndex::ESTR, EUR, 0.02);
    add_fixing(inputs, sofr, friday, 0.0431);
    inputs.fx.insert(EUR, USD, 1.25);
    inputs.volatility_surface_configurations.push_back(
        {{.market_index = MarketIndex::fx({EUR, USD}),
          .quotes = add_quotes(inputs, {{"fxcall_EURUSD_1Y_Absolute_1.25", 0.1}})}});
    inputs.pricer_configurations = {{PricerInstrumentType::Swap}};
    return MarketData(inputs);
}

// The request begins with a fault in each section, and the steps mend one at a time so that the
// next shows. This pins the order of resolution: curves, fixings, currencies, then pricer
// configurations. An absent entry may be excused by marking it optional, as with the dividend
// curve and the ESTR fixing.
TEST(MarketDataResponse, FailsAtTheFirstEntryThatTheMarketLacks) {
    const MarketData market = small_market();
    MarketDataRequest request{
        .curves = {{CurveKind::Dividend, acme}},
        .fixings = {{MarketIndex::ESTR, friday}, {sofr, sample_market_date}},
        .currencies = {{JPY, USD}},
        .pricer_configurations = {PricerInstrumentType::Swap, PricerInstrumentType::Loan},
    };
    // Captures the request by reference, so each call resolves it with the edits made so far.
    const auto error = [&] { return error_of(MarketDataResponse::resolve(market, request)); };

    EXPECT_EQ(error(), "Not found error: No dividend curve for EQ:ACME");
    request.curves[0].kind = CurveKind::OptionalDividend;
    EXPECT_EQ(error(), "Not found error: Index ESTR not found in fixings data.");
    request.fixings[0].optional = true;
    EXPECT_EQ(error(), "Not found error: Fixings of index SOFR for date 2025-03-10 not found in fixings data.");
    request.fixings[1].date = friday;
    EXPECT_EQ(error(), "Not found error: No exchange rate path between JPY and USD");
    request.currencies[0].target.reset();
    EXPECT_EQ(error(), "Not found error: Pricer configuration not found for instrument type Loan");
    request.pricer_configurations.pop_back();
    EXPECT_EQ(error(), "(succeeded)");
}

TEST(MarketDataResponse, HoldsOnlyTheElementsThatWereRequested) {
    const MarketData market = small_market();
    const auto response = must(MarketDataResponse::resolve(
        market,
        {.curves = {{CurveKind::Discount, sofr}, {CurveKind::OptionalDividend, acme}, {CurveKind::Discount, sofr}}}));

    // Three curve requests leave one element: the repeated SOFR curve is stored once, and the
    // absent optional dividend curve adds nothing.
    EXPECT_EQ(response.elements().size(), 1U);
    // Comparing addresses shows that the response refers to the market's own curve object rather
    // than to a copy.
    EXPECT_EQ(&must(response.discount_curve(sofr))->curve(), must(market.discount_curve(sofr))->curve.get());
    // The market does have an ESTR curve; it is missing here because the request did not name it.
    EXPECT_EQ(error_of(response.discount(MarketIndex::ESTR, sample_market_date)),
              "Not found error: Curve for index ESTR");
    EXPECT_EQ(error_of(response.dividend_curve(acme)), "Not found error: Dividend curve for index EQ:ACME");
    EXPECT_EQ(error_of(response.credit_curve(sofr)), "Not found error: Credit curve for index SOFR");
    EXPECT_EQ(error_of(response.volatility_surface(sofr)), "Not found error: Volatility surface for index SOFR");
    EXPECT_EQ(error_of(response.fixing(sofr, sample_market_date)),
              "Not found error: Fixing for index SOFR on date 2025-03-10 not found.");
}

TEST(MarketDataResponse, CarriesFxRatesOnlyWhenACurrencyMayNeedThem) {
    const MarketData market = small_market();
    const auto euro_in_dollars = [&](CurrencyRequest currency) {
        return must(MarketDataResponse::resolve(market, {.currencies = {currency}})).in_base_currency(100.0, EUR);
    };
    // Dollars alone bring no rates along, so even EUR to USD, which the market could convert,
    // fails. JPY without a target, or USD with an explicit one, brings them: 100 * 1.25 = 125.
    EXPECT_EQ(error_of(euro_in_dollars({USD})), "Not found error: No exchange rate path between EUR and USD");
    EXPECT_EQ(must(euro_in_dollars({JPY})), 125.0);
    EXPECT_EQ(must(euro_in_dollars({USD, USD})), 125.0);
}

TEST(MarketDataResponse, FindsTheSurfaceOfEitherDirectionOfAPair) {
    const MarketData market = small_market();
    const auto response = must(
        MarketDataResponse::resolve(market, {.curves = {{CurveKind::VolatilitySurface, MarketIndex::fx({EUR, USD})}}}));

    EXPECT_FALSE(must(response.fx_volatility_surface({EUR, USD})).inverted);
    // The surface was requested as EURUSD; asking for USDEUR finds that same one and flags it as
    // inverted.
    EXPECT_TRUE(must(response.fx_volatility_surface({USD, EUR})).inverted);
    EXPECT_EQ(error_of(response.fx_volatility_surface({USD, JPY})),
              "Not found error: Volatility surface for FX pair USDJPY");
}

// SOFR is already in the request and is not added twice; the first policy contributes the
// collateral curve for the EUR target. The second policy has no entry for EUR, yet its SONIA curve
// is still added.
TEST(MarketDataRequest, AsksForThePolicysOwnCurvesAndTheOneThatItChooses) {
    MarketDataRequest request{.curves = {{CurveKind::Discount, sofr}}};
    request.add_policy_curves(SingleCurveCSADiscountPolicy(sofr, USD), DiscountTarget::of(EUR));
    request.add_policy_curves(FixedIncomeDiscountPolicy({{GBP, MarketIndex::SONIA}}, false), DiscountTarget::of(EUR));
    EXPECT_EQ(request.curves, (std::vector<CurveRequest>{{CurveKind::Discount, sofr},
                                                         {CurveKind::Discount, MarketIndex::collateral(EUR, USD)},
                                                         {CurveKind::Discount, MarketIndex::SONIA}}));
}

}  // namespace
}  // namespace dravik
