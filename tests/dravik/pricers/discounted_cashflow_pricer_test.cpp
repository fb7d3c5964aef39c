/*
 * Checks the discounted cashflow pricer on swaps, deposits, notes and cross-currency swaps, mostly
 * against values worked out by hand or bumped revaluations. Makers describe a trade, traded builds
 * it into a position, and a MarketData made from adjustable MarketInputs prices it. Values, fair
 * rates, sensitivities and cashflow tables are tested against each other where one determines
 * another. Other tests cover fixings of running coupons, the choice of discount curve, and the
 * exact errors for what cannot be priced.
 */
#include "dravik/pricers/discounted_cashflow_pricer.hpp"

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "dravik/indices/rate_index.hpp"
#include "dravik/pricers/aggregation/cashflow_aggregator.hpp"
#include "tests/dravik/pricers/pricing_checks.hpp"

namespace dravik {
namespace {

using enum Currency;

constexpr Date today = sample_market_date;
constexpr double notional = 1e6;
constexpr double flat_rate = 0.04;

// Discounts under SOFR collateral. Tests of how a curve is chosen, or of another policy, make
// their own pricer.
const DiscountedCashflowPricer pricer(sofr_collateral());

constexpr Date day(int year, int month, int day_of_month) {
    return Date::from_ymd(year, month, day_of_month);
}

// Repeats by hand the factor of a curve from add_flat_curve: continuous compounding on days over
// 365. The coupons accrue on 360, so the two day counts must not be mixed.
double flat_factor(Date date) {
    return std::exp(-flat_rate * date.days_since(today) / 365.0);
}

double actual_360(Date start, Date end) {
    return end.days_since(start) / 360.0;
}

// Discounting and the twelve-month projection share one rate, so one factor function serves both.
// There are no fixings, and a test that needs one adds it.
MarketInputs flat_market() {
    MarketInputs market = empty_market();
    add_flat_curve(market, MarketIndex::SOFR, USD, flat_rate);
    add_flat_curve(market, MarketIndex::TermSOFR12m, USD, flat_rate);
    return market;
}

/// Receives 3.5% against the index, on the index's standard terms.
MakeSwap swap_on(MarketIndex index, Date start, Date maturity) {
    return {.identifier = "swap",
            .market_index = index,
            .currency = must(index.rate_index()).currency(),
            .notional = notional,
            .fixed_rate = 0.035,
            .start = start,
            .maturity = maturity};
}

// Builds afresh from the maker on each call, so a test can change a field and trade again without
// touching positions made before.
AnyPosition traded(const auto& maker) {
    return position_in(must(maker.build()));
}

// The domestic euro leg is leg 0 and the foreign dollar leg is leg 1, the numbers that fair-rate
// requests use.
MakeFloatFloatCrossCurrencySwap euribor_against_term_sofr() {
    return {.identifier = "cross",
            .start = day(2025, 6, 10),
            .maturity = day(2031, 6, 10),
            .domestic = {.currency = EUR, .notional = notional, .index = MarketIndex::EURIBOR6m, .spread = 0.002},
            .foreign = {.currency = USD, .notional = 1.1 * notional, .index = MarketIndex::TermSOFR3m}};
}

TEST(DiscountedCashflowPricer, ValuesASeasonedSwapAsTheSumOfWhatIsStillToBePaid) {
    // Today is 10 March 2025: the first coupon is paid, the second is running on a rate set in
    // July 2024, and the third is still to be projected.
    const std::array dates{day(2023, 7, 10), day(2024, 7, 10), day(2025, 7, 10), day(2026, 7, 10)};
    MakeSwap swap = swap_on(MarketIndex::TermSOFR12m, dates[0], dates[3]);
    swap.fixed_leg_frequency = Frequency::Annual;
    swap.spread = 0.001;
    MarketInputs market = flat_market();
    EXPECT_EQ(error_of(priced(pricer, traded(swap), MarketData(market), {Measure::Value})),
              "Not found error: Index TermSOFR12m not found in fixings data.");

    // The coupon that has been paid needs no fixing.
    add_fixing(market, MarketIndex::TermSOFR12m, dates[1], 0.05);
    const double year = 365.0 / 360.0;
    // The simple rate that gives the curve's growth over the period: (exp(0.04) - 1) / (365 /
    // 360), about 0.04025.
    const double forward = (flat_factor(dates[2]) / flat_factor(dates[3]) - 1.0) / year;
    // The running coupon pays the 0.05 fixing plus the 0.001 spread against 0.035 received, a net
    // payment of about 16,222 before discounting.
    const double by_hand = notional * year * (0.035 - 0.051) * flat_factor(dates[2]) +
                           notional * year * (0.035 - forward - 0.001) * flat_factor(dates[3]);
    const auto results = must(priced(pricer, traded(swap), MarketData(market), {Measure::Value, Measure::Cashflows}));
    EXPECT_NEAR(*results.price, by_hand, 1e-8);

    double table_value = 0.0;
    // Row amounts are signed and undiscounted, so discounting each one from its payment date has
    // to give back the price.
    for (const CashflowRow& row : *results.cashflows)
        table_value += row.amount * flat_factor(row.payment_date);
    EXPECT_EQ(results.cashflows->size(), 6U);
    EXPECT_NEAR(table_value, by_hand, 1e-8);
    // Only the running coupon reports a fixing, and it reports the index rate of 0.05, without the
    // spread.
    EXPECT_EQ(std::ranges::count(*results.cashflows, std::optional(0.05), &CashflowRow::fixing), 1);
}

TEST(DiscountedCashflowPricer, CompoundsTheDailyFixingsOfARunningOvernightCoupon) {
    const Date start = day(2025, 3, 5);
    const Date end = day(2026, 3, 5);
    const AnyPosition swap = traded(swap_on(MarketIndex::SOFR, start, end));
    // Growth is what one unit becomes at the overnight rate over the whole coupon, so the floating
    // leg owes growth less one, and both legs settle at the end date.
    const auto value_given = [&](double growth) {
        return notional * (0.035 * actual_360(start, end) - (growth - 1.0)) * flat_factor(end);
    };

    MarketInputs market = flat_market();
    add_fixing(market, MarketIndex::SOFR, start, 0.05);
    // Friday's fixing goes in before Thursday's, so there is a gap between known rates. The pricer
    // names the missing date and does not bridge it.
    add_fixing(market, MarketIndex::SOFR, day(2025, 3, 7), 0.07);
    EXPECT_EQ(error_of(priced(pricer, swap, MarketData(market), {Measure::Value})),
              "Not found error: Fixings of index SOFR for date 2025-03-06 not found in fixings data.");
    add_fixing(market, MarketIndex::SOFR, day(2025, 3, 6), 0.06);
    // Friday's rate accrues for three days, up to Monday 10 March, which brings growth so far to
    // about 1.000889. Dividing by the factor to the end date then adds the projected growth from
    // today onwards.
    const double so_far = (1.0 + 0.05 / 360.0) * (1.0 + 0.06 / 360.0) * (1.0 + 0.07 * 3.0 / 360.0);
    EXPECT_NEAR(price_of(pricer, swap, MarketData(market)), value_given(so_far / flat_factor(end)), 1e-8);
    EXPECT_EQ(disagreements_with_bumps(pricer, swap, market), "");

    // With anchoring off, no fixings are needed and the whole coupon is projected from the curve,
    // the five days already past included. Its 365 days at 4% grow by exp(0.04).
    market.anchor_fixings = false;
    market.fixings = nullptr;
    EXPECT_NEAR(price_of(pricer, swap, MarketData(market)), value_given(std::exp(flat_rate)), 1e-8);
}

TEST(DiscountedCashflowPricer, CountsAFlowOnTheEvaluationDateAndNothingOnceMatured) {
    const MarketData market(flat_market());
    const auto deposit_until = [](Date maturity) {
        return traded(MakeFixedRateDeposit{.identifier = "deposit",
                                           .currency = USD,
                                           .notional = notional,
                                           .rate = 0.05,
                                           .rate_definition = RateDefinition(),
                                           .side = TradeSide::PayShort,
                                           .start = maturity.add_days(-90),
                                           .maturity = maturity});
    };
    // Ninety days at 5% on a 360-day year add 0.0125 to the principal. The flow falls today, so it
    // counts in full and undiscounted, and the short side pays it.
    EXPECT_DOUBLE_EQ(price_of(pricer, deposit_until(today), market), -1.0125 * notional);

    const AnyPosition matured = deposit_until(today.add_days(-1));
    const auto results =
        must(priced(pricer, matured, market, {Measure::Value, Measure::Sensitivities, Measure::Cashflows}));
    // Compares text because a negative zero equals zero as a number but prints as -0, which a
    // short position with nothing left to pay could produce.
    EXPECT_EQ(formatted("{}", *results.price), "0");
    // The risk entries stay in the list as exact zeros after maturity, while the cashflow table is
    // empty.
    EXPECT_EQ(std::ranges::count(*results.sensitivities, 0.0, &Sensitivity::value), 3);
    EXPECT_TRUE(results.cashflows->empty());
    EXPECT_EQ(error_of(priced(pricer, matured, market, {Measure::FairRate})),
              "Invalid value error: Selected fair-rate leg has no identifiable coupon exposure");
}

TEST(DiscountedCashflowPricer, ProjectsUnderTheIndexsDayCounterWhateverTheCurves) {
    MarketInputs inputs = empty_market();
    add_curve(inputs, MarketIndex::SONIA, {{"swap_GBP_SONIA_2Y", 0.042}, {"swap_GBP_SONIA_10Y", 0.039}});
    inputs.base_currency = GBP;
    inputs.base_index = MarketIndex::SONIA;
    // SONIA accrues on a 365-day year. The test only means something while the curve's own day
    // counter differs from that, so this premise is asserted first.
    ASSERT_EQ(inputs.curve_configurations.front().day_counter, DayCounter::Actual360);

    const AnyPosition swap = traded(swap_on(MarketIndex::SONIA, today, day(2035, 3, 10)));
    // The swap is the ten-year quote itself, so its fair rate must be 0.039. Projecting with the
    // curve's day counter would miss it.
    EXPECT_NEAR(fair_rate_of(DiscountedCashflowPricer(), swap, MarketData(inputs)), 0.039, 1e-12);
}

TEST(DiscountedCashflowPricer, MakesATradeWorthlessAtTheFairRateOfEitherLeg) {
    MarketInputs inputs = usd_and_eur_market();
    // The coupon that began on 15 January is running, so its rate must be known.
    add_fixing(inputs, MarketIndex::EURIBOR6m, day(2025, 1, 15), 0.027);
    const MarketData market(inputs);
    // The level is a reference into the maker, so writing to it changes the next trade that is
    // built. The first check makes sure that the trade is worth something before it is repriced,
    // and the last line restores the level so that the next leg is solved from the original terms.
    const auto expect_worthless_when_repriced = [&](auto& maker, auto& level, std::uint64_t leg) {
        const auto quoted = level;
        EXPECT_GT(std::abs(price_of(pricer, traded(maker), market)), 100.0);
        level = fair_rate_of(pricer, traded(maker), market, leg);
        EXPECT_NEAR(price_of(pricer, traded(maker), market), 0.0, 1e-8) << *maker.identifier << " leg " << leg;
        level = quoted;
    };

    MakeSwap seasoned = swap_on(MarketIndex::EURIBOR6m, day(2022, 7, 15), day(2030, 7, 15));
    seasoned.side = TradeSide::PayShort;
    seasoned.spread = 0.003;
    // Solving leg 0 gives the fixed rate and solving leg 1 gives the floating spread, both for the
    // same seasoned swap.
    expect_worthless_when_repriced(seasoned, seasoned.fixed_rate, 0);
    expect_worthless_when_repriced(seasoned, seasoned.spread, 1);
    MakeFloatFloatCrossCurrencySwap cross = euribor_against_term_sofr();
    expect_worthless_when_repriced(cross, cross.domestic.spread, 0);
    expect_worthless_when_repriced(cross, cross.foreign.spread, 1);

    EXPECT_EQ(error_of(priced(pricer, traded(cross), market, {RequestItem::fair_rate(2)})),
              "Invalid value error: Fair-rate leg 2 is out of range for 2 legs (zero-based)");
}

TEST(DiscountedCashflowPricer, ReportsRiskToEveryQuoteBehindBothCurrencies) {
    const MarketInputs inputs = usd_and_eur_market();
    const AnyPosition cross = traded(euribor_against_term_sofr());
    EXPECT_EQ(disagreements_with_bumps(pricer, cross, inputs), "");

    const std::vector<std::string> labels = labels_of(sensitivities_of(pricer, cross, MarketData(inputs)));
    // Each curve quote has one entry, and the exchange rate, which is not among the quotes, adds
    // the last.
    EXPECT_EQ(labels.size(), inputs.quotes.size() + 1);
    EXPECT_EQ(labels.front(), "fixedratedeposit_EUR_EURIBOR6m_6M");
    EXPECT_EQ(labels.back(), "EUR/USD");
}

/// SOFR is a curve of zero rates times a spread; TermSOFR3m is bootstrapped on it, and TermSOFR6m on both.
MarketInputs chain_of_curves(Interpolator interpolator) {
    MarketInputs market = empty_market();
    const MarketIndex spread = MarketIndex::other("Spread");
    add_curve(market, MarketIndex::FedFunds,
              {{"zerorate_USD_FedFunds_1Y", 0.041},
               {"zerorate_USD_FedFunds_4Y", 0.037},
               {"zerorate_USD_FedFunds_12Y", 0.04}});
    add_curve(market, spread, {{"discountfactor_USD_Spread_3Y", 0.998}, {"discountfactor_USD_Spread_12Y", 0.99}});
    market.curve_configurations.push_back(
        CurveConfiguration::composite(MarketIndex::SOFR, MarketIndex::FedFunds, spread));
    // The quotes are out of maturity order, so the bootstrap and the labelling of its risk cannot
    // rely on the order in which they arrive.
    add_curve(market, MarketIndex::TermSOFR3m,
              {{"swap_USD_TermSOFR3m_10Y", 0.042},
               {"fixedratedeposit_USD_TermSOFR3m_3M", 0.044},
               {"swap_USD_TermSOFR3m_2Y", 0.040},
               {"swap_USD_TermSOFR3m_5Y", 0.039}});
    add_curve(market, MarketIndex::TermSOFR6m,
              {{"basisswap_USD_TermSOFR3m_TermSOFR6m_2Y_Quarterly_Semiannual", 0.0008},
               {"basisswap_USD_TermSOFR3m_TermSOFR6m_6Y_Quarterly_Semiannual", 0.0011},
               {"basisswap_USD_TermSOFR3m_TermSOFR6m_10Y_Quarterly_Semiannual", 0.0012}});
    // Runs after the last curve is added, so that the composite and the curves built on it all use
    // the interpolator under test.
    for (CurveConfiguration& curve : market.curve_configurations)
        curve.interpolator = interpolator;
    return market;
}

TEST(DiscountedCashflowPricer, CarriesRiskThroughAChainOfCurvesEvenAfterAFailure) {
    const SwapTrade contract = must(swap_on(MarketIndex::TermSOFR6m, day(2025, 9, 15), day(2033, 9, 15)).build());
    const AnyPosition swap = position_in(contract);
    SwapTrade fails_midway = contract;
    // An unsupported flow is put behind the real coupons of the floating leg, so the failure comes
    // late in the trade.
    fails_midway.legs[1].cashflows.push_back(ConstantAmount{1.0, today});

    for (const Interpolator interpolator : enum_values<Interpolator>) {
        SCOPED_TRACE(to_string(interpolator));
        const MarketInputs inputs = chain_of_curves(interpolator);
        EXPECT_EQ(disagreements_with_bumps(pricer, swap, inputs), "");

        // One MarketData serves all three pricings on purpose: anything that the failed one left
        // behind in it would show up in the second set of sensitivities.
        const MarketData market(inputs);
        const Sensitivities before = sensitivities_of(pricer, swap, market);
        EXPECT_FALSE(priced(pricer, position_in(fails_midway), market, {Measure::Sensitivities}));
        const Sensitivities after = sensitivities_of(pricer, swap, market);
        // All twelve quotes of the four quoted curves have an entry, though the swap itself refers
        // to TermSOFR6m alone.
        EXPECT_EQ(before.size(), inputs.quotes.size());
        // Equality is exact, with no tolerance, because the same calculation is repeated on the
        // same market.
        EXPECT_TRUE(std::ranges::equal(before, after, {}, &Sensitivity::value, &Sensitivity::value));
    }
}

TEST(DiscountedCashflowPricer, ChoosesADiscountCurveWithoutAPolicy) {
    MarketInputs inputs = flat_market();
    add_flat_curve(inputs, MarketIndex::FedFunds, USD, 0.0);
    const MarketData market(inputs);
    const auto value = [&](const auto& maker) {
        return priced(DiscountedCashflowPricer(), traded(maker), market, {Measure::Value});
    };

    MakeFixedRateDeposit deposit{.identifier = "deposit",
                                 .currency = USD,
                                 .notional = 100.0,
                                 .rate = 0.05,
                                 .rate_definition = RateDefinition(),
                                 .start = today,
                                 .maturity = today.add_days(360)};
    // The deposit names no index, and the pricer does not simply pick one of the three dollar
    // curves that are loaded.
    EXPECT_EQ(error_of(value(deposit)),
              "Not found error: No discount curve found for currency USD. Provide a leg market index or load a "
              "risk-free curve for this currency.");
    deposit.discount_index = MarketIndex::FedFunds;
    // FedFunds is flat at zero, so nothing is discounted: 100 goes out today and 105 comes back
    // after 360 days.
    EXPECT_NEAR(*must(value(deposit)).price, 5.0, 1e-12);

    MakeFloatingRateNote note{.identifier = "note",
                              .currency = USD,
                              .forward_index = MarketIndex::SOFR,
                              .notional = 100.0,
                              .start = today,
                              .maturity = day(2030, 3, 10)};
    // The forward index alone settles the curve here. Projected and discounted on SOFR, the note
    // is worth the 100 paid for it today.
    EXPECT_NEAR(*must(value(note)).price, 0.0, 1e-12);
    // Naming a second index beside the forward one leaves two candidates, and the pricer refuses
    // to choose between them.
    note.discount_index = MarketIndex::FedFunds;
    EXPECT_EQ(error_of(value(note)),
              "Invalid value error: Multiple discount curves found for currency USD. Set a leg market index or a "
              "discount policy to disambiguate discounting.");
}

TEST(DiscountedCashflowPricer, RefusesLegsThatItCannotValueOrSolve) {
    const MarketData market(flat_market());
    const SwapTrade sound = must(swap_on(MarketIndex::SOFR, today, day(2027, 3, 10)).build());
    const auto floating = std::get<FloatingRateCoupon>(sound.legs[1].cashflows.back());
    // Each case changes a fresh copy of the sound swap, so it has a single fault. The fair rate is
    // requested on leg 1, the floating leg that was changed, and the error is read without a
    // check, so every change must make pricing fail.
    const auto error_when = [&](const auto& change_floating_leg) {
        SwapTrade swap = sound;
        change_floating_leg(swap.legs[1]);
        return priced(pricer, position_in(swap), market, {RequestItem::fair_rate(1)}).error();
    };
    const auto error_with = [&](const Cashflow& extra) {
        return error_when([&](Leg& leg) { leg.cashflows.push_back(extra); });
    };
    FloatingRateCoupon compounding_spread = floating;
    compounding_spread.overnight_conventions = {.compound_spread_daily = true};

    const std::pair<CoreError, std::string_view> cases[]{
        {error_when([](Leg& leg) { leg.is_linear = false; }),
         "Leg 1 is not linear. DiscountedCashflowPricer only supports linear payoffs"},
        {error_when([](Leg& leg) { leg.forward_index.reset(); }),
         "A market index must be set to price floating rate coupons."},
        {error_with(OptionEmbeddedCoupon{floating, CouponFormula::index()}),
         "Option-embedded coupon found in leg 1. DiscountedCashflowPricer does not support non-linear payoffs"},
        {error_with(ConstantAmount{1.0, today}),
         "Unsupported cashflow type in leg 1. DiscountedCashflowPricer only supports FixedRateCoupon, "
         "FloatingRateCoupon, Redemption and Disbursement cashflows."},
        {error_with(sound.legs[0].cashflows.back()), "Selected fair-rate leg mixes fixed and floating coupons"},
        {error_with(compounding_spread), "Fair spread does not support daily spread compounding on the selected leg"},
    };
    // These are bare messages, without the category prefix that error_of shows in the other tests.
    for (const auto& [error, message] : cases)
        EXPECT_EQ(error.message(), message);
}

TEST(DiscountedCashflowPricer, LeavesAPolicysRefusalToTheValuation) {
    const DiscountedCashflowPricer for_bonds(
        std::make_shared<FixedIncomeDiscountPolicy>(std::map<Currency, MarketIndex>(), false));
    const AnyPosition swap = traded(swap_on(MarketIndex::SOFR, today, day(2027, 3, 10)));
    const MarketData market(flat_market());
    // The policy does not accept interest rate trades, yet neither making the pricer nor asking
    // for a yield fails. The refusal appears once cashflows are requested.
    EXPECT_TRUE(priced(for_bonds, swap, market, {Measure::YieldToMaturity}));
    EXPECT_EQ(error_of(priced(for_bonds, swap, market, {Measure::Cashflows})),
              "Invalid value error: Unsupported asset class for FixedIncomeDiscountPolicy: InterestRate");
}

TEST(DiscountedCashflowPricer, GivesTablesThatMergeIntoThatOfTheCombinedTrade) {
    const MarketData market(usd_market());
    const auto table_of = [&](double size, double fixed_rate, double spread) {
        MakeSwap swap = swap_on(MarketIndex::SOFR, today, day(2030, 3, 10));
        swap.notional = size;
        swap.fixed_rate = fixed_rate;
        swap.spread = spread;
        // The measure is requested twice, which must be accepted like a single request.
        return *must(priced(pricer, traded(swap), market, {Measure::Cashflows, Measure::Cashflows})).cashflows;
    };
    const auto merged = [](std::initializer_list<CashflowTable> tables) {
        CashflowAggregator aggregator;
        for (const CashflowTable& table : tables)
            must(aggregator.aggregate_cashflows(table));
        // Taking the table consumes the aggregator, so this has to follow the last table added.
        return must(std::move(aggregator).into_table());
    };

    // The combined terms are averages weighted by notional: (1 * 0.02 + 3 * 0.04) / 4 = 0.035 for
    // the rate and (1 * 0.004 + 3 * 0) / 4 = 0.001 for the spread.
    const CashflowTable members = merged({table_of(1e6, 0.02, 0.004), table_of(3e6, 0.04, 0.0)});
    const CashflowTable whole = merged({table_of(4e6, 0.035, 0.001)});
    ASSERT_EQ(members.size(), 14U);
    ASSERT_EQ(whole.size(), 14U);
    for (std::size_t i = 0; i < members.size(); ++i) {
        EXPECT_NEAR(members[i].amount, whole[i].amount, 1e-8);
        const std::optional<CashflowDetails>& details = members[i].details;
        // Rows without coupon details have no rate or spread to average, so only their amounts are
        // compared.
        if (!details) continue;
        const bool is_fixed = members[i].leg == 0;
        EXPECT_NEAR(is_fixed ? *details->coupon_rate : *details->spread, is_fixed ? 0.035 : 0.001, 1e-15);
    }
}

}  // namespace
}  // namespace dravik
