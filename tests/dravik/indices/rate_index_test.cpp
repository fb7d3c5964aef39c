/*
 * Checks the conventions that a rate index carries: currency, fixing calendar, rate definition,
 * fixing lag and the swap legs that depend on a tenor. Indices are reached through
 * MarketIndex::rate_index, which gives an error for anything that is not a rate. Some tests
 * compare readable summaries for chosen indices, others sweep the standard rate indices for rules
 * that tie names, terms and tenors together.
 */
#include "dravik/indices/rate_index.hpp"

#include <limits>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/results.hpp"

namespace dravik {
namespace {

using enum Frequency;

// VIX is left out because its conversion is an error and must() expects a success. A new standard
// index without rate conventions has to be excluded here as well.
std::vector<RateIndex> all_rate_indices() {
    std::vector<RateIndex> indices;
    for (const MarketIndex index : enum_values<StandardIndex>)
        if (index != MarketIndex::VIX) indices.push_back(must(index.rate_index()));
    return indices;
}

std::string summary(RateDefinition rate) {
    return formatted("{} {} {}", rate.day_counter, rate.compounding, rate.frequency);
}

std::string summary(RateIndex index) {
    return formatted("{} {}, {}, fixing {}", index.currency(), index.fixing_calendar(),
                     summary(index.rate_definition()), index.fixing_days());
}

std::string summary(SwapConventions swap) {
    return formatted("T+{} {}, {} against {} {}", swap.settlement_days, summary(swap.fixed_rate_definition),
                     swap.fixed_leg_frequency, swap.floating_leg_frequency, swap.floating_day_counter);
}

TEST(RateIndex, HasItsMarketsConventions) {
    // The frequency in a rate definition is separate from how often a leg pays: TIBOR3m is quoted
    // Semiannual, while its fixed leg has an Annual definition and pays Semiannual.
    const struct {
        MarketIndex index;
        const char *rate, *swap;
    } cases[]{
        {MarketIndex::SOFR, "USD UnitedStates(Sofr), Actual360 Simple Annual, fixing 1",
         "T+2 Actual360 Simple Annual, Annual against Annual Actual360"},
        {MarketIndex::SONIA, "GBP UnitedKingdom(Settlement), Actual365 Simple Annual, fixing 0",
         "T+0 Actual365 Simple Annual, Annual against Annual Actual365"},
        {MarketIndex::EURIBOR6m, "EUR TARGET, Actual360 Simple Annual, fixing 2",
         "T+2 Thirty360 Simple Annual, Annual against Semiannual Actual360"},
        {MarketIndex::CDI, "BRL Brazil(Settlement), Business252 Compounded Annual, fixing 0",
         "T+0 Business252 Compounded Annual, Once against Once Business252"},
        {MarketIndex::TIBOR3m, "JPY Japan, Actual365 Simple Semiannual, fixing 2",
         "T+2 Actual365 Simple Annual, Semiannual against Quarterly Actual365"},
        {MarketIndex::BBSW3m, "AUD Australia(Settlement), Actual365 Simple Annual, fixing 0",
         "T+1 Actual365 Simple Annual, Semiannual against Quarterly Actual365"},
    };
    for (const auto& [market_index, rate, swap] : cases) {
        const RateIndex index = must(market_index.rate_index());
        EXPECT_EQ(index.market_index(), market_index);
        EXPECT_EQ(summary(index), rate);
        EXPECT_EQ(summary(index.swap_conventions(years(5))), swap);
    }
}

TEST(RateIndex, FixesForTheTermInItsNameOrElseOvernight) {
    const std::map<std::string_view, Frequency> terms{
        {"1d", Daily},     {"1w", Weekly},           {"2w", Biweekly},   {"1m", Monthly}, {"2m", Bimonthly},
        {"3m", Quarterly}, {"4m", EveryFourthMonth}, {"6m", Semiannual}, {"12m", Annual},
    };
    for (const RateIndex index : all_rate_indices()) {
        SCOPED_TRACE(index.name());
        // The term runs from the first non-zero digit to the end of the name: TermSOFR3m gives 3m,
        // hence Quarterly, and a name ending in 12m gives 12m, not 2m. A term absent from the map
        // makes at() throw, so new terms need a row.
        const auto digit = index.name().find_first_of("123456789");
        const bool has_term = digit != std::string_view::npos;
        EXPECT_EQ(index.is_overnight(), !has_term);
        EXPECT_EQ(index.frequency(), has_term ? terms.at(index.name().substr(digit)) : Daily);
        // Overnight indices fix daily but their swaps pay less often, as SOFR's Annual floating
        // leg shows, so the next check holds for term indices alone.
        if (!has_term) continue;
        EXPECT_EQ(index.swap_conventions(years(5)).floating_leg_frequency, index.frequency());
    }
}

TEST(RateIndex, SwapConventionsDoNotDependOnTheTenorsUnit) {
    for (const RateIndex index : all_rate_indices())
        for (const int count : {1, 3, 4, 10})
            for (const Period same : {months(12 * count), days(365 * count), days(366 * count), weeks(52 * count)})
                EXPECT_EQ(index.swap_conventions(same), index.swap_conventions(years(count)))
                    << index.name() << " " << to_string(same);
}

// The switch lies between 1445 and 1446 days, a little short of four calendar years. In weeks, 206
// are 1442 days and 207 are 1449. The largest year count guards the unit conversion: twelve times
// that number does not fit in 32 bits.
TEST(RateIndex, AustralianFixedLegsTurnSemiannualAtFourYears) {
    const RateIndex bbsw = must(MarketIndex(MarketIndex::BBSW6m).rate_index());
    for (const Period tenor : {months(6), months(47), years(3), days(1445), weeks(206)})
        EXPECT_EQ(bbsw.swap_conventions(tenor).fixed_leg_frequency, Quarterly) << to_string(tenor);
    for (const Period tenor : {months(48), days(1446), weeks(207), years(std::numeric_limits<std::int32_t>::max())})
        EXPECT_EQ(bbsw.swap_conventions(tenor).fixed_leg_frequency, Semiannual) << to_string(tenor);
}

TEST(RateIndex, OtherIndicesHaveNoConventions) {
    // Credit(SOFR) shows that a rate name inside another kind of index does not count.
    for (const char* name : {"VIX", "FxPair(EURUSD)", "Collateral(USD/EUR)", "Credit(SOFR)", ""})
        EXPECT_EQ(error_of(MarketIndex::parse(name).rate_index()), "Invalid value error: Index is not rate index");
}

}  // namespace
}  // namespace dravik
