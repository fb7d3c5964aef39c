/*
 * Checks how configurations are read from JSON and written back, mainly by comparing the rewritten
 * text with a full expected form. Absent fields show up there with their defaults, and shorter
 * spellings show up in their long form. The last two tests cover refusals: the bar in a text is
 * not JSON but stands where reading is refused, next to the message expected there.
 */
#include "dravik/formats/configuration_forms.hpp"

#include <gtest/gtest.h>

#include "dravik/core/json/value.hpp"
#include "tests/support/json_reading.hpp"

namespace dravik::json {
namespace {

// The long form of a Hull-White model, used below both as expected output and as a piece of larger
// inputs.
const std::string hull_white = R"({"HullWhite":{"alpha":0.03,"parameter_source":{"Fixed":{"sigma":0.01}}}})";

TEST(ConfigurationForms, CurvesTakeTheirDefaults) {
    // An optional index given as null is treated like a missing one, and neither base_index nor
    // spread_index is written.
    EXPECT_EQ(rewritten<CurveConfiguration>(R"({"market_index":"SOFR","base_index":null})"),
              R"({"market_index":"SOFR","day_counter":"Actual360","interpolator":"LogLinear",)"
              R"("enable_extrapolation":true,"quotes":[]})");
    // The unknown key x is skipped here, whereas CurveConfiguration refuses unknown keys. The
    // integer 0 is accepted for recovery and comes back as 0.0.
    EXPECT_EQ(rewritten<CreditCurveConfiguration>(
                  R"({"market_index":{"Credit":"A"},"currency":"EUR","discount_index":"ESTR","recovery":0,"x":[]})"),
              R"({"market_index":{"Credit":"A"},"currency":"EUR","discount_index":"ESTR","recovery":0.0,)"
              R"("day_counter":"Actual360","premium_frequency":"Quarterly","interpolator":"LogLinear",)"
              R"("enable_extrapolation":true,"quotes":[]})");
    EXPECT_EQ(rewritten<VolatilityCubeConfiguration>(R"({"market_index":"SOFR","quotes":[]})"),
              R"({"market_index":"SOFR","volatility_type":"Black","smile_type":"Strike","quotes":[],)"
              R"("extrapolation_policy":"Reject"})");
}

TEST(ConfigurationForms, TheValueOfACurveHasItsKeysInByteOrder) {
    // Going through to_value sorts the keys, so base_index comes first; written directly, a curve
    // starts with market_index.
    const auto composite = CurveConfiguration::composite(MarketIndex::ICP, MarketIndex::SOFR, MarketIndex::other("S"));
    EXPECT_EQ(to_text(to_value(composite)),
              R"({"base_index":"SOFR","day_counter":"Actual360","enable_extrapolation":true,)"
              R"("interpolator":"LogLinear","market_index":"ICP","quotes":[],"spread_index":{"Other":"S"}})");
}

TEST(ConfigurationForms, ModelsAndSimulationsTakeTheirDefaults) {
    // Records may also be given as arrays, with values in field order: 0.03 is alpha, and the 0.01
    // in the inner array is sigma.
    EXPECT_EQ(rewritten<ModelConfiguration>(R"({"HullWhite":[0.03,{"Fixed":[0.01]}]})"), hull_white);
    // Unlike the indices of a curve, an absent dividend_rate is written as null.
    EXPECT_EQ(rewritten<ModelConfiguration>(R"({"BrownianMotion":{"parameter_source":{"Fixed":{"volatility":0.2}}}})"),
              R"({"BrownianMotion":{"parameter_source":{"Fixed":{"volatility":0.2}},"dividend_rate":null}})");
    EXPECT_EQ(rewritten<ModelCalibrationConfiguration>(R"({"source":{"Surface":["VIX"]}})"),
              R"({"source":{"Surface":{"market_index":"VIX"}},)"
              R"("calibration_basket":{"expiries":null,"tenors":null,"strike":null}})");
    // Periods are normalised on the way in, so 1Y6M is written as 12 + 6 = 18M. The array may stop
    // before strike, which then is null.
    EXPECT_EQ(rewritten<CalibrationBasket>(R"([["1Y6M"],[]])"), R"({"expiries":["18M"],"tenors":[],"strike":null})");
    EXPECT_EQ(rewritten<SimulationConfiguration>(R"({"market_index":"EURIBOR6m","horizon":"5Y","x":1,"model":)" +
                                                 hull_white + "}"),
              R"({"market_index":"EURIBOR6m","model":)" + hull_white +
                  R"(,"n_paths":1000,"seed":42,"horizon":"5Y","frequency":"Monthly","day_counter":"Actual365"})");
}

TEST(ConfigurationForms, PricersTakeTheirDefaults) {
    const std::string time_grid = R"("time_grid":{"steps_per_year":48,"max_steps":2048,"day_counter":"Actual365"})";
    // A variant without data may be spelled as an object holding null, but it is written as a bare
    // name.
    EXPECT_EQ(rewritten<PricerConfiguration>(R"(["Swap",{"DiscountedCashflow":null}])"),
              R"({"instrument_type":"Swap","pricer":"DiscountedCashflow","models":[]})");
    EXPECT_EQ(rewritten<PricerImplementation>(R"({"Loan":{}})"),
              R"({"Loan":{"refinancing_benchmark_index":null,"rebuild_amortization_for_fair_rate":false}})");
    EXPECT_EQ(rewritten<PricerImplementation>(R"({"TreeBased":{"time_grid":{}}})"),
              R"({"TreeBased":{)" + time_grid + "}}");
    // An empty array leaves both grids to their defaults. The TreeBased case above shows the same
    // one level down, with an empty time_grid object.
    EXPECT_EQ(rewritten<PricerImplementation>(R"({"BackwardFourierEvolution":[]})"),
              R"({"BackwardFourierEvolution":{)" + time_grid +
                  R"(,"fourier_grid":{"points":1024,"standard_deviations":10.0}}})");
}

TEST(ConfigurationForms, BadCurvesAndGridsAreRefused) {
    // Names are case-sensitive, and an unknown key is refused before its value is read. A null for
    // day_counter does not mean absent, as it does for base_index, and fails after its first
    // letter.
    expect_refusals<CurveConfiguration>({
        {R"({"Quotes"|:[]})",
         "unknown field `Quotes`, expected one of `market_index`, `base_index`, `spread_index`, "
         "`day_counter`, `interpolator`, `enable_extrapolation`, `quotes`"},
        {R"({"interpolator":"loglinear"|})",
         "unknown variant `loglinear`, expected one of `Linear`, `LogLinear`, `CubicSpline`"},
        {R"({"day_counter":n|ull})", "expected value"},
    });
    expect_refusals<CreditCurveConfiguration>({
        {R"(["SOFR","USD","SOFR"]|)", "invalid length 3, expected struct CreditCurveConfiguration with 9 elements"},
    });
    // The length reported is the position of the first field that has neither a value nor a
    // default, not the number of elements given. Here one is given, volatility_type and smile_type
    // take defaults, and quotes at position 3 has none, hence 3.
    expect_refusals<VolatilitySurfaceConfiguration>({
        {R"(["SOFR"]|)", "invalid length 3, expected struct VolatilitySurfaceConfiguration with 5 elements"},
        {R"({"extrapolation"|:1})",
         "unknown field `extrapolation`, expected one of `market_index`, `volatility_type`, "
         "`smile_type`, `quotes`, `extrapolation_policy`"},
    });
}

TEST(ConfigurationForms, BadSimulationsAndPricersAreRefused) {
    // The same count gives 4 in the first case: two values, defaults for n_paths and seed, then
    // horizon without one. In the last case volatility is refused because the parameters inside
    // Fixed depend on the model: BrownianMotion takes volatility, Lgm takes sigma.
    expect_refusals<SimulationConfiguration>({
        {R"(["SOFR",)" + hull_white + "]|",
         "invalid length 4, expected struct SimulationConfiguration with 7 elements"},
        {R"({"n_paths":-5|})", "invalid value: integer `-5`, expected usize"},
        {R"({"seed":2.5|})", "invalid type: floating point `2.5`, expected u64"},
        {R"({"horizon":5|})", "invalid type: integer `5`, expected a string in the format like 1Y or 1Y6M"},
        {R"({"model":{"HullWhite":[0.03]|}})",
         "invalid length 1, expected struct variant ModelConfiguration::HullWhite with 2 elements"},
        {R"({"model":{"Lgm":[0,{"Fixed":{"volatility"|:0}}]}})", "unknown field `volatility`, expected `sigma`"},
    });
    // A bare name is enough for DiscountedCashflow but not for Loan, which carries data. In the
    // TreeBased case the nested arrays lead to steps_per_year, the first field of the time grid.
    expect_refusals<PricerConfiguration>({
        {R"({"model"|:1})", "unknown field `model`, expected one of `instrument_type`, `pricer`, `models`"},
        {R"({"pricer":"Loan"|})", "invalid type: unit variant, expected struct variant"},
        {R"({"pricer":{"TreeBased":[[-1|]]}})", "invalid value: integer `-1`, expected usize"},
        {R"({"models":[{"market_index":"SOFR"}|]})", "missing field `model`"},
    });
}

}  // namespace
}  // namespace dravik::json
