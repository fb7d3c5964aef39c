/*
 * Checks volatility surfaces, smiles and cubes, the sensitivities read through a VolatilityView,
 * and step-wise constant volatilities. Most tests build a source from a short node list through
 * one helper and read it by key or by strike and forward. The values are chosen so that each
 * expected number follows from linear interpolation by hand, and the sensitivities are compared
 * with those of rebuilt sources.
 */
#include <gtest/gtest.h>

#include "dravik/termstructures/piecewise_constant_volatility.hpp"
#include "dravik/termstructures/volatility_view.hpp"
#include "tests/dravik/ad/derivative_checks.hpp"
#include "tests/dravik/termstructures/swept_sensitivities.hpp"

namespace dravik {
namespace {

using Nodes = std::vector<VolatilityNode>;

constexpr Date today = Date::from_ymd(2025, 3, 10);
constexpr OptionTerm one_year{years(1)};

// Overwrites the index and reference date of the settings passed in, so callers choose only shape,
// smile type and extrapolation.
VolatilitySource source_of(const Nodes& nodes, VolatilitySettings settings = {}) {
    settings.market_index = MarketIndex::SOFR;
    settings.reference_date = today;
    return must(VolatilitySource::make(settings, nodes));
}

// Later strikes come first within each expiry, and the two expiries have no strike in common, so
// each smile must be sorted and read on its own.
const Nodes sparse_surface{
    {{months(6)}, Strike::absolute(0.03), 0.30, "6M 3%"},
    {{months(6)}, Strike::absolute(0.01), 0.20, "6M 1%"},
    {one_year, Strike::absolute(0.04), 0.50, "1Y 4%"},
    {one_year, Strike::absolute(0.02), 0.10, "1Y 2%"},
};

const Nodes offset_smile{
    {one_year, Strike::relative(-0.01), 0.3},
    {one_year, Strike::atm(), 0.2},
    {one_year, Strike::relative(0.01), 0.25},
};

TEST(VolatilitySource, ReadsEachSmileAndThenTheExpiries) {
    const VolatilitySource source = source_of(sparse_surface);
    // At 0.025 the 6M smile gives 0.2 + 0.75 * 0.1 = 0.275 and the 1Y smile 0.1 + 0.25 * 0.4 =
    // 0.2. 9M must weigh them equally, although the calendar days on either side differ.
    EXPECT_NEAR(must(source.volatility({months(9)}, 0.025)), (0.275 + 0.2) / 2, 1e-15);
    EXPECT_EQ(must(source.volatility(source.term_at(today.add_days(365)), 0.04)), 0.5);
    // 26 weeks must land on the 6M expiry itself: anything earlier would need extrapolation, which
    // these settings refuse.
    EXPECT_EQ(must(source.volatility({weeks(26)}, 0.01)), 0.2);
    // The identifiers come in the order of their text, which puts 1Y before 6M.
    EXPECT_EQ(join(source.quote_identifiers(), ", "), "1Y 2%, 1Y 4%, 6M 1%, 6M 3%");
}

TEST(VolatilitySource, ExtrapolatesFlatOrNotAtAll) {
    const VolatilitySource flat = source_of(sparse_surface, {.extrapolation_policy = ExtrapolationPolicy::Flat});
    // Beyond the last expiry and the last strike, the corner node 1Y 4% answers.
    EXPECT_EQ(must(flat.volatility({years(2)}, 0.09)), 0.5);
    EXPECT_EQ(error_of(source_of(sparse_surface).volatility(flat.term_at(today.add_days(45)), 0.02)),
              "Interpolation error: Could not bilinearly interpolate volatility for expiry 45D and key 0.02 on SOFR");

    const VolatilitySource cube = source_of({{{years(1), years(5)}, {}, 0.2}}, {.shape = VolatilityShape::Cube});
    EXPECT_EQ(error_of(cube.volatility({years(1), years(6)}, 0)),
              "Interpolation error: Could not trilinearly interpolate volatility for expiry 1Y, maturity 6Y and key 0 "
              "on SOFR");
}

TEST(VolatilitySource, ReadsAStrikeAsItsKeysMean) {
    // Absolute nodes are read at the strike 0.04 and ignore the forward 0.02; the offset of 0.02
    // would have given 0.1.
    EXPECT_EQ(must(source_of(sparse_surface).volatility_at_strike(one_year, 0.04, 0.02)), 0.5);

    const VolatilitySource offsets = source_of(offset_smile);
    // Relative nodes are read at strike less forward: 0.035 - 0.04 = -0.005, halfway between 0.3
    // and 0.2.
    EXPECT_NEAR(must(offsets.volatility_at_strike(one_year, 0.035, 0.04)), 0.25, 1e-15);
    // Subtracting a forward can push a strike just past the outermost node, so a miss of 5e-13
    // still counts as the node and one of 2e-12 does not. A key passed directly gets no such
    // allowance.
    EXPECT_EQ(must(offsets.volatility_at_strike(one_year, 0.05 + 5e-13, 0.04)), 0.25);
    EXPECT_EQ(must(offsets.volatility_at_strike(one_year, 0.03 - 5e-13, 0.04)), 0.3);
    EXPECT_FALSE(offsets.volatility_at_strike(one_year, 0.05 + 2e-12, 0.04));
    EXPECT_FALSE(offsets.volatility(one_year, 0.01 + 5e-13));

    // With mixed strike kinds, or a delta or log-moneyness smile, a strike and forward do not
    // settle the key, so reading by strike is refused. Reading by key still works.
    Nodes mixed = offset_smile;
    mixed.push_back({one_year, Strike::absolute(0.04), 0.22});
    for (const VolatilitySource& source : {source_of(mixed), source_of(offset_smile, {.smile_type = SmileType::Delta}),
                                           source_of(offset_smile, {.smile_type = SmileType::LogMoneyness})}) {
        EXPECT_EQ(source.volatility_at_strike(one_year, 0.04, 0.04).error().kind(), ErrorKind::InvalidValue);
        EXPECT_EQ(must(source.volatility(one_year, 0.0)), 0.2);
    }
}

TEST(VolatilitySource, RefusesTwoNodesAtOnePlace) {
    // One year and twelve months are the same expiry, and both nodes leave the strike at its
    // default.
    EXPECT_FALSE(VolatilitySource::make({}, {{one_year, {}, 0.2}, {{months(12)}, {}, 0.3}}));
}

TEST(VolatilityView, ReadsAnInversePairAtTheReciprocals) {
    const Date expiry = today.add_days(365);
    const VolatilitySource levels = source_of(sparse_surface);
    // Strike 25 of the inverse pair is 1 / 25 = 0.04 on the stored one. For offsets both numbers
    // are inverted before subtracting: 1 / 20 - 1 / 25 = 0.01.
    EXPECT_EQ(value_of(must(VolatilityView(levels).fx_volatility(true, expiry, 25, 40))), 0.5);
    const VolatilitySource offsets = source_of(offset_smile);
    EXPECT_EQ(value_of(must(VolatilityView(offsets).fx_volatility(true, expiry, 20, 25))), 0.25);
    EXPECT_EQ(value_of(must(VolatilityView(offsets).fx_volatility(false, expiry, 1.09, 1.1))), 0.3);
}

TEST(VolatilityView, GivesTheSensitivitiesOfBumpedQuotes) {
    // A node's identifier is its position here, which the source does not keep.
    const auto cube_of = [](const std::vector<double>& volatilities) {
        // The node is complete before push_back adds it, so both calls of size() give its own
        // position: 0 for 6M, 10Y, 0.01 and 7 for 2Y, 18M, -0.01.
        Nodes nodes;
        for (const Period expiry : {months(6), years(2)})
            for (const Period tenor : {years(10), months(18)})
                for (const double offset : {0.01, -0.01})
                    nodes.push_back({{expiry, tenor},
                                     Strike::relative(offset),
                                     volatilities[nodes.size()],
                                     std::to_string(nodes.size())});
        return source_of(nodes, {.shape = VolatilityShape::Cube, .extrapolation_policy = ExtrapolationPolicy::Flat});
    };
    // The first factor lies inside the cube and draws on all eight nodes. The second lies past the
    // last expiry and the lowest offset, so flat extrapolation leaves it only nodes 5 and 7.
    const auto value_on = [](const VolatilityView& view) {
        return must(view.volatility_at_strike({years(1), years(5)}, 0.033, 0.03)) *
               must(view.volatility({years(3), years(2)}, -0.5));
    };
    const auto rebuilt_value = [&](const std::vector<double>& at) {
        return value_of(value_on(VolatilityView(cube_of(at))));
    };

    const std::vector<double> volatilities{0.2, 0.3, 0.25, 0.35, 0.15, 0.22, 0.18, 0.4};
    const auto sensitivities = swept_sensitivities<VolatilityView>(cube_of(volatilities), value_on);
    ASSERT_EQ(sensitivities.size(), volatilities.size());
    // The label is read back as the index of the quote to bump, so the order of the sensitivities
    // does not matter.
    for (const auto& [label, value] : sensitivities)
        EXPECT_NEAR(value, bumped_derivative(rebuilt_value, volatilities, std::stoul(label)), 1e-11) << label;
}

TEST(PiecewiseConstantVolatility, HoldsEachStepFromItsTimeOn) {
    const auto steps = must(PiecewiseConstantVolatility::make({{0.0, 0.01}, {1.0, 0.02}}));
    // A step applies from its own time on, so time 1 already has 0.02, and times before the first
    // step take the first volatility.
    for (const auto [time, volatility] : {VolatilityStep{-1, 0.01}, {0.5, 0.01}, {1, 0.02}, {5, 0.02}})
        EXPECT_EQ(steps.volatility_at(time), volatility) << time;
    // At least one step is needed, and two steps may not share a time.
    EXPECT_FALSE(PiecewiseConstantVolatility::make({}));
    EXPECT_FALSE(PiecewiseConstantVolatility::make({{1.0, 0.01}, {1.0, 0.02}}));
}

}  // namespace
}  // namespace dravik
