/*
 * Checks conversion between currencies over stored pairs, and the derivatives of a value computed
 * from those rates. The stores come from whole record lists or from single inserts, and
 * unreachable pairs must give an error, not a number. The last test sweeps back once through an
 * FxView and compares the result with rebuilding the store around each bumped rate.
 */
#include "dravik/termstructures/fx_store.hpp"

#include <algorithm>

#include <gtest/gtest.h>

#include "dravik/termstructures/fx_view.hpp"
#include "tests/dravik/ad/derivative_checks.hpp"
#include "tests/dravik/termstructures/swept_sensitivities.hpp"

namespace dravik {
namespace {

using enum Currency;
using Records = std::vector<FxRateRecord>;

TEST(FxStore, ChainsPairsInEitherDirection) {
    // The second EUR/USD record replaces 9.0, and the CHF/CHF record has no effect, since a
    // currency against itself is 1. EUR to JPY then chains as 1.1 * 150 = 165.
    const FxStore store =
        FxStore::from_rates(Records{{EUR, USD, 9.0}, {USD, JPY, 150}, {EUR, USD, 1.1}, {CHF, CHF, 2}});
    EXPECT_EQ(must(store.exchange_rate(CHF, CHF)), 1.0);
    EXPECT_EQ(must(store.exchange_rate(EUR, USD)), 1.1);
    EXPECT_EQ(must(store.exchange_rate(USD, EUR)), 1 / 1.1);
    EXPECT_DOUBLE_EQ(must(store.exchange_rate(EUR, JPY)), 165);
    EXPECT_DOUBLE_EQ(must(store.exchange_rate(JPY, EUR)), 1.0 / 165);
    EXPECT_EQ(error_of(store.exchange_rate(EUR, CHF)), "Not found error: No exchange rate path between EUR and CHF");
}

TEST(FxStore, UsesAPairAndItsOppositeEachAsStored) {
    FxStore store;
    EXPECT_EQ(store.insert(EUR, USD, 1.0), std::nullopt);
    EXPECT_EQ(store.insert(USD, EUR, 0.8), std::nullopt);
    // An insert hands back the value it replaces, here 1.0. USD/EUR above replaced nothing,
    // because a pair and its opposite are separate entries.
    EXPECT_EQ(store.insert(EUR, USD, 1.1), 1.0);
    EXPECT_EQ(must(store.exchange_rate(EUR, USD)), 1.1);
    EXPECT_EQ(must(store.exchange_rate(USD, EUR)), 0.8);
}

TEST(FxStore, TakesTheSameShortestChainWhateverTheOrderOfItsInput) {
    // EUR reaches JPY in two steps through USD (2 * 100 = 200) or GBP (3 * 100 = 300), and in
    // three through USD and CHF (2 * 5 * 7 = 70). Every rotation must settle the tie of the two
    // short chains at 200.
    Records records{{EUR, USD, 2}, {USD, JPY, 100}, {EUR, GBP, 3}, {GBP, JPY, 100}, {USD, CHF, 5}, {CHF, JPY, 7}};
    for (std::size_t turn = 0; turn < records.size(); ++turn) {
        std::ranges::rotate(records, records.begin() + 1);
        EXPECT_EQ(must(FxStore::from_rates(records).exchange_rate(EUR, JPY)), 200);
    }
}

TEST(FxView, GivesTheSensitivitiesOfBumpedRates) {
    const auto store_of = [](const std::vector<double>& rates) {
        return FxStore::from_rates(
            Records{{USD, CHF, rates[0]}, {EUR, USD, rates[1]}, {EUR, GBP, rates[2]}, {NZD, AUD, rates[3]}});
    };
    // GBP to CHF chains through EUR and USD: 1 / 0.85 * 1.1 * 0.9, about 1.165. CHF to USD reads
    // USD/CHF inverted. NZD/AUD plays no part, so it must still be listed, with a sensitivity of
    // zero.
    const auto value_on = [](const FxView& view) {
        return must(view.exchange_rate(GBP, CHF)) * must(view.exchange_rate(USD, USD)) +
               must(view.exchange_rate(EUR, USD)) - 2 * must(view.exchange_rate(CHF, USD));
    };
    const auto rebuilt_value = [&](const std::vector<double>& at) { return value_of(value_on(FxView(store_of(at)))); };

    const std::vector<double> rates{0.9, 1.1, 0.85, 0.93};
    const std::string labels[] = {"USD/CHF", "EUR/USD", "EUR/GBP", "NZD/AUD"};
    const auto sensitivities = swept_sensitivities<FxView>(store_of(rates), value_on);
    ASSERT_EQ(sensitivities.size(), rates.size());
    for (std::size_t i = 0; i < rates.size(); ++i) {
        EXPECT_EQ(sensitivities[i].label, labels[i]);
        EXPECT_NEAR(sensitivities[i].value, bumped_derivative(rebuilt_value, rates, i), 1e-10) << labels[i];
    }
}

}  // namespace
}  // namespace dravik
