/*
 * Checks how the results of portfolio members add up to one total. Members go in one at a time,
 * and into_results then consumes the aggregator, so nothing can be added afterwards. The members
 * share one evaluation date except where a mismatch is the point of the test.
 */
#include "dravik/pricers/aggregation/results_aggregator.hpp"

#include <array>
#include <utility>

#include <gtest/gtest.h>

#include "tests/support/results.hpp"

namespace dravik {
namespace {

constexpr Date today = Date::from_ymd(2025, 3, 10);
// Value is asked for twice on purpose: the prices 1, 2 and 4 below must still total 7.
constexpr std::array<RequestItem, 3> requests{Measure::Value, Measure::Sensitivities, Measure::Value};

EvaluationResults member(double price, std::optional<Sensitivities> sensitivities = {}) {
    return {.evaluation_date = today, .price = price, .sensitivities = std::move(sensitivities)};
}

TEST(ResultsAggregator, LosesNothingBetweenPositionsThatOffsetEachOther) {
    ResultsAggregator aggregator(requests);
    // Doubles near 1e17 are 16 apart, so a plain sum would lose the 1.
    for (const double size : {1e17, 1.0, -1e17})
        must(aggregator.add(member(size, Sensitivities{{"1Y", size}})));
    const EvaluationResults total = must(std::move(aggregator).into_results("book"));
    EXPECT_EQ(total.price, 1.0);
    EXPECT_EQ(total.sensitivities.value().at(0).value, 1.0);
}

TEST(ResultsAggregator, DropsAMeasureThatOneMemberLacks) {
    ResultsAggregator aggregator(requests);
    must(aggregator.add(member(1.0, Sensitivities{{"1Y", 5.0}})));
    must(aggregator.add(member(2.0)));
    // This member has sensitivities again, yet the measure must stay dropped, since a total over
    // two of three members would mislead.
    must(aggregator.add(member(4.0, Sensitivities{{"1Y", 5.0}})));
    const EvaluationResults total = must(std::move(aggregator).into_results("book"));
    EXPECT_EQ(total.price, 7.0);
    EXPECT_FALSE(total.sensitivities);
    EXPECT_FALSE(total.cashflows);
}

TEST(ResultsAggregator, RefusesMembersOfDifferentDates) {
    ResultsAggregator aggregator(requests);
    must(aggregator.add(member(1.0)));
    EXPECT_EQ(error_of(aggregator.add({.evaluation_date = Date::from_ymd(2025, 3, 11), .price = 1.0})),
              "Invalid value error: Portfolio members have different evaluation dates");
}

}  // namespace
}  // namespace dravik
