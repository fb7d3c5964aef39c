/*
 * Checks whole market snapshots, the largest records read and written here. One long text that
 * sets every key serves two tests: it must come back unchanged from reading and writing, and each
 * shorter piece of it must be recognised as unfinished. The other tests cover absent lists,
 * conversion of times to UTC, refusals, and the written form of a selector.
 */
#include "dravik/formats/snapshot_forms.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/support/json_reading.hpp"

namespace dravik::json {
namespace {

using Snapshots = std::vector<MarketSnapshot>;

/// Every key of every record, none at its default.
constexpr std::string_view full_snapshots = R"([{
  "timestamp": "2025-03-31T16:30:00.250+00:00",
  "quotes": {"reference_date": "2025-03-31", "quotes": {"Q": {
    "details": {
      "identifier": "Q", "instrument": "CapletFloorlet", "market_index": "SOFR", "option_strategy": "Strangle",
      "bond_calibration_strategy": "AnchorYield", "fx_forward_calibration_strategy": "AnchorOutrightPrice",
      "vol_type": "Normal", "rate": 0.01, "price": 99.5, "coupon_rate": 0.03, "pay_currency": "EUR",
      "receive_currency": "JPY", "strike": {"Absolute": 0.025}, "maturity": "2030-01-31", "tenor": "5Y",
      "vol_shift": 0.02, "currency": "IDR", "secondary_market_index": {"Equity": "X"}, "option_expiry": "6M",
      "contract_code": "H5", "index_tenor": "1W", "pay_leg_frequency": "Annual", "receive_leg_frequency": "Daily",
      "settlement_days": -1, "fixed_day_counter": "Actual360", "day_counter": "Actual365",
      "floating_day_counter": "Thirty360", "pay_day_counter": "Thirty360US", "receive_day_counter": "ActualActual",
      "yield_day_counter": "Business252", "compounding": "CompoundedThenSimple", "frequency": "Once"},
    "levels": {"mid": 0.2, "bid": 0.1, "ask": 0.30000000000000004}}}},
  "fx": [{"base": "EUR", "quote": "USD", "rate": 1.085}],
  "curves": [{"market_index": {"Collateral": ["EUR", "USD"]}, "base_index": "ESTR", "spread_index": {"Other": "S"},
    "day_counter": "Actual365", "interpolator": "CubicSpline", "enable_extrapolation": false, "quotes": ["b", "a"]}],
  "credit_curves": [{"market_index": {"Credit": "A"}, "currency": "GBP", "discount_index": "SONIA", "recovery": 0.4,
    "day_counter": "Actual365", "premium_frequency": "Semiannual", "interpolator": "Linear",
    "enable_extrapolation": false, "quotes": ["c"]}],
  "volatility_surfaces": [{"market_index": {"FxPair": {"base": "EUR", "quote": "USD"}}, "volatility_type": "Normal",
    "smile_type": "Delta", "quotes": ["d"], "extrapolation_policy": "Flat"}],
  "volatility_cubes": [{"market_index": "SOFR", "volatility_type": "Normal", "smile_type": "LogMoneyness",
    "quotes": ["e"], "extrapolation_policy": "Flat"}],
  "simulations": [{"market_index": "VIX",
    "model": {"BrownianMotion": {"parameter_source": {"Fixed": {"volatility": 0.2}}, "dividend_rate": 0.01}},
    "n_paths": 0, "seed": 18446744073709551615, "horizon": "-2D", "frequency": "Weekly", "day_counter": "Actual360"}],
  "pricers": [
    {"instrument_type": "Loan",
     "pricer": {"Loan": {"refinancing_benchmark_index": "SOFR", "rebuild_amortization_for_fair_rate": true}},
     "models": [{"market_index": "ESTR", "model": {"Lgm": {"lambda": 0.05, "parameter_source":
       {"Calibrated": {"source": {"Cube": {"market_index": "EURIBOR6m"}},
                       "calibration_basket": {"expiries": ["1Y", "2Y"], "tenors": ["5Y"], "strike": "Atm"}}}}}}]},
    {"instrument_type": "SteppedCouponBond", "pricer": {"BackwardFourierEvolution": {
       "time_grid": {"steps_per_year": 1, "max_steps": 2, "day_counter": "Thirty360"},
       "fourier_grid": {"points": 3, "standard_deviations": 4.0}}}, "models": []}],
  "base_currency": "CHF",
  "base_index": "SARON"
}])";

// Since the sample avoids defaults, a field lost in reading or writing changes the result instead
// of being filled in unnoticed. Some values sit at edges: the seed is the largest unsigned 64-bit
// integer, n_paths is zero and the horizon is negative.
TEST(SnapshotForms, EveryKindOfRecordSurvivesReadingAndWriting) {
    // ordered_json keeps the keys as they stand and dump removes the white space. The sample must
    // therefore list its keys in the order in which the records write them, or compact could not
    // match.
    const std::string compact = nlohmann::ordered_json::parse(full_snapshots).dump();
    EXPECT_EQ(rewritten<Snapshots>(full_snapshots), compact);
    EXPECT_EQ(rewritten<Snapshots>(compact), compact);
    // The plain json type sorts keys by name, so this input has a different order at each level.
    // The result must still follow the order of the records.
    EXPECT_EQ(rewritten<Snapshots>(nlohmann::json::parse(full_snapshots).dump()), compact) << "keys sorted";
}

TEST(SnapshotForms, NoTruncationReadsAsASnapshot) {
    // The sample ends with its outermost bracket, so even the piece one character short is
    // incomplete. Each cut has to be reported as EOF, including those inside a number, a word or a
    // date, so the reader must not judge a half-read value or report a missing field before the
    // record closes.
    for (std::size_t size = 0; size < full_snapshots.size(); ++size)
        ASSERT_TRUE(error_of(from_text<Snapshots>(full_snapshots.substr(0, size))).starts_with("EOF")) << size;
}

TEST(SnapshotForms, ListsMayBeMissingAndTimesBecomeUtc) {
    // The keys are out of order, desk is unknown and skipped, and quotes is given as an array of
    // date and members. The time moves back two hours, from 01:30 on 1 April to 23:30 on 31 March.
    EXPECT_EQ(rewritten<MarketSnapshot>(R"({"base_index":"ESTR","base_currency":"EUR","desk":{"a":1},)"
                                        R"("quotes":["2025-03-31",{}],"timestamp":"2025-04-01T01:30:00+02:00"})"),
              R"({"timestamp":"2025-03-31T23:30:00+00:00","quotes":{"reference_date":"2025-03-31","quotes":{}},)"
              R"("fx":[],"curves":[],"credit_curves":[],"volatility_surfaces":[],"volatility_cubes":[],)"
              R"("simulations":[],"pricers":[],"base_currency":"EUR","base_index":"ESTR"})");
}

TEST(SnapshotForms, BadSnapshotsAreRefused) {
    // A list may be missing but not null. The length 9 in the last case is the two values given
    // plus the seven lists that default to empty; base_currency at position 9 has no default.
    expect_refusals<Snapshots>({
        {"|{}", "invalid type: map, expected a sequence"},
        {"[{}|]", "missing field `timestamp`"},
        {R"([{"fx":null|}])", "invalid type: null, expected a sequence"},
        {R"([{"fx":[["EUR","USD",null|]]}])", "invalid type: null, expected f64"},
        {R"([{"timestamp":"2025-03-31T16-30-00Z"|}])", "Date parsing error: input contains invalid characters"},
        {R"([["2025-03-31T16:30:00Z",["2025-03-31",{}]]|])",
         "invalid length 9, expected struct MarketSnapshot with 11 elements"},
    });
}

TEST(SnapshotForms, ASelectorIsWrittenAsItsIdentity) {
    // The level is not given here but is still written, as Mid. The Z of the input becomes +00:00.
    const SnapshotSelector selector{must(Timestamp::parse("2025-03-31T16:30:00Z")), SnapshotRule::Previous};
    EXPECT_EQ(to_text(selector), R"({"timestamp":"2025-03-31T16:30:00+00:00","rule":"Previous","level":"Mid"})");
}

}  // namespace
}  // namespace dravik::json
