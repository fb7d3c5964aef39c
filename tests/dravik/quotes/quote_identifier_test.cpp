/*
 * Checks the parser that turns a quote identifier into QuoteDetails, using two tables and a random
 * search. The examples table pairs accepted identifiers with the complete details expected, and
 * the refusals table pairs rejected ones with the exact message. The examples also feed the last
 * test, which damages them at random and asks only that each answer be well formed. A new
 * instrument type therefore needs an example, and that example is then mutated as well.
 */
#include "dravik/quotes/quote_identifier.hpp"

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dravik/core/utf16.hpp"
#include "tests/support/results.hpp"

namespace dravik {
namespace {

using enum Currency;
using enum DayCounter;
using enum Frequency;
using enum QuoteInstrumentType;
using enum StandardIndex;

// clang-format off
const std::vector<QuoteDetails> examples{
    {.identifier = "discountfactor_USD_MYINDEX_2031-06-30",
     .instrument = DiscountFactor, .market_index = MarketIndex::other("MYINDEX"),
     .maturity = Date::from_ymd(2031, 6, 30), .currency = USD},
    {.identifier = "zerorate_eur_estr_10y__",
     .instrument = ZeroRate, .market_index = ESTR, .tenor = years(10), .currency = EUR,
     .compounding = Compounding::Continuous, .frequency = Annual},
    {.identifier = "ZeroRate_EUR_ESTR_10Y_Compounded_Semiannual_Actual365",
     .instrument = ZeroRate, .market_index = ESTR, .tenor = years(10), .currency = EUR, .day_counter = Actual365,
     .compounding = Compounding::Compounded, .frequency = Semiannual},
    {.identifier = "fixedratedeposit_EUR_EURIBOR6M_6m_Actual360",
     .instrument = FixedRateDeposit, .market_index = EURIBOR6m, .tenor = months(6), .currency = EUR,
     .day_counter = Actual360},
    {.identifier = "future_USD_SOFR_z5_Actual360",
     .instrument = Future, .market_index = SOFR, .currency = USD, .contract_code = "Z5", .day_counter = Actual360},
    {.identifier = "convexityadjustment_USD_SOFR_Z5_anything_else",
     .instrument = ConvexityAdjustment, .market_index = SOFR, .currency = USD, .contract_code = "Z5"},
    {.identifier = "fixedratebond_USD_SOFR_10Y_Annual_4.5e-2_AnchorYield_Thirty360_Actual365",
     .instrument = FixedRateBond, .market_index = SOFR,
     .bond_calibration_strategy = BondCalibrationStrategy::AnchorYield, .coupon_rate = 0.045, .tenor = years(10),
     .currency = USD, .pay_leg_frequency = Annual, .day_counter = Thirty360, .yield_day_counter = Actual365},
    {.identifier = "fixedratebond_USD_SOFR_10Y_.05__Thirty360",
     .instrument = FixedRateBond, .market_index = SOFR, .coupon_rate = 0.05, .tenor = years(10), .currency = USD,
     .day_counter = Thirty360},
    {.identifier = "fixedratebond_USD_SOFR_10Y_AnchorPrice",
     .instrument = FixedRateBond, .market_index = SOFR,
     .bond_calibration_strategy = BondCalibrationStrategy::AnchorPrice, .tenor = years(10), .currency = USD},
    {.identifier = "cds_Issuer1_usd_5Y_Actual360",
     .instrument = Cds, .market_index = MarketIndex::credit("Issuer1"), .tenor = years(5), .currency = USD,
     .day_counter = Actual360},
    {.identifier = "ois_USD_SOFR_1Y6M_Annual_Quarterly_2_2_Actual365_TARGET",
     .instrument = OIS, .market_index = SOFR, .tenor = months(18), .currency = USD, .pay_leg_frequency = Annual,
     .receive_leg_frequency = Quarterly},
    {.identifier = "swap_USD_SOFR_5Y_Annual_Monthly_+2_Thirty360_Actual360",
     .instrument = Swap, .market_index = SOFR, .tenor = years(5), .currency = USD, .pay_leg_frequency = Annual,
     .receive_leg_frequency = Monthly, .settlement_days = 2, .fixed_day_counter = Thirty360,
     .floating_day_counter = Actual360},
    {.identifier = "SWAP_ usd_SOFR_5y__quarterly___",
     .instrument = Swap, .market_index = SOFR, .tenor = years(5), .currency = USD, .receive_leg_frequency = Quarterly},
    {.identifier = "basisswap_EUR_ESTR_EURIBOR6M_10Y_Annual_Semiannual_Actual365_Actual360",
     .instrument = BasisSwap, .market_index = ESTR, .tenor = years(10), .currency = EUR,
     .secondary_market_index = EURIBOR6m, .pay_leg_frequency = Annual, .receive_leg_frequency = Semiannual,
     .pay_day_counter = Actual365, .receive_day_counter = Actual360},
    {.identifier = "fixfloatcrosscurrencyswap_usd_SOFR_jpy_5y_Annual_Quarterly_Actual365_Actual360",
     .instrument = FixFloatCrossCurrencySwap, .market_index = SOFR, .pay_currency = USD, .receive_currency = JPY,
     .tenor = years(5), .currency = USD, .pay_leg_frequency = Annual, .receive_leg_frequency = Quarterly,
     .fixed_day_counter = Actual365, .floating_day_counter = Actual360},
    {.identifier = "floatfloatcrosscurrencyswap_USD_SOFR_SONIA_GBP_5Y_Annual_Quarterly_Actual360_Actual365",
     .instrument = FloatFloatCrossCurrencySwap, .market_index = SOFR, .pay_currency = USD, .receive_currency = GBP,
     .tenor = years(5), .currency = USD, .secondary_market_index = SONIA, .pay_leg_frequency = Annual,
     .receive_leg_frequency = Quarterly, .pay_day_counter = Actual360, .receive_day_counter = Actual365},
    {.identifier = "fxforward_EUREUR_3M_AnchorOutrightPrice",
     .instrument = FxForward, .fx_forward_calibration_strategy = FxForwardCalibrationStrategy::AnchorOutrightPrice,
     .pay_currency = EUR, .receive_currency = EUR, .tenor = months(3)},
    {.identifier = "fxcall_EURUSDX_1Y_absolute_1.10_anything",
     .instrument = FxCall, .market_index = MarketIndex::fx({EUR, USD}), .pay_currency = EUR, .receive_currency = USD,
     .strike = Strike::absolute(1.1), .tenor = years(1), .option_expiry = years(1)},
    {.identifier = "fxput_usdjpy_6m_Relative_-0.05",
     .instrument = FxPut, .market_index = MarketIndex::fx({USD, JPY}), .pay_currency = USD, .receive_currency = JPY,
     .strike = Strike::relative(-0.05), .tenor = months(6), .option_expiry = months(6)},
    {.identifier = "equitycall_USD_Stock1_1Y_absolute_150",
     .instrument = EquityCall, .market_index = MarketIndex::equity("Stock1"), .strike = Strike::absolute(150),
     .tenor = years(1), .currency = USD, .option_expiry = years(1)},
    {.identifier = "equityput_eur_SOFR_3m_relative_0.9",
     .instrument = EquityPut, .market_index = MarketIndex::equity("SOFR"), .strike = Strike::relative(0.9),
     .tenor = months(3), .currency = EUR, .option_expiry = months(3)},
    {.identifier = "swaption_USD_SOFR_1Y_5Y_Annual_Quarterly_atm_0.01_normal_Thirty360_Actual360",
     .instrument = EuropeanSwaption, .market_index = SOFR, .vol_type = VolatilityType::Normal, .strike = Strike::atm(),
     .tenor = years(5), .currency = USD, .option_expiry = years(1), .pay_leg_frequency = Annual,
     .receive_leg_frequency = Quarterly, .fixed_day_counter = Thirty360, .floating_day_counter = Actual360},
    {.identifier = "swaption_USD_SOFR_1Y_5Y__Quarterly_absolute_black",
     .instrument = EuropeanSwaption, .market_index = SOFR, .vol_type = VolatilityType::Black,
     .strike = Strike::absolute(0), .tenor = years(5), .currency = USD, .option_expiry = years(1),
     .receive_leg_frequency = Quarterly},
    {.identifier = "swaption_USD_SOFR_1Y_5Y_relative_0.005_BLACK",
     .instrument = EuropeanSwaption, .market_index = SOFR, .vol_type = VolatilityType::Black,
     .strike = Strike::relative(0.005), .tenor = years(5), .currency = USD, .option_expiry = years(1)},
    {.identifier = "capfloor_USD_SOFR_5Y_Quarterly_absolute_0.04_normal_Actual360",
     .instrument = CapFloor, .market_index = SOFR, .vol_type = VolatilityType::Normal, .strike = Strike::absolute(0.04),
     .tenor = years(5), .currency = USD, .pay_leg_frequency = Quarterly, .day_counter = Actual360},
    {.identifier = "capletfloorlet_EUR_EURIBOR3M_3M_1Y_relative_-0.01_riskreversal_black_Actual360",
     .instrument = CapletFloorlet, .market_index = EURIBOR3m, .option_strategy = OptionStrategy::RiskReversal,
     .vol_type = VolatilityType::Black, .strike = Strike::relative(-0.01), .currency = EUR, .option_expiry = years(1),
     .index_tenor = months(3), .day_counter = Actual360},
};
// clang-format on

/// "{}" in a message stands for the identifier.
const std::vector<std::pair<std::string, std::string>> refusals{
    {"swap_USD", "Identifier has fewer than 3 parts: {}"},
    {"__", "Unknown instrument type in identifier: "},
    {" Swap_USD_SOFR_5Y", "Unknown instrument type in identifier:  swap"},
    {"discountfactor_USD_SOFR_5Y_", "Invalid direct curve quote identifier: {}"},
    {"zerorate_USD_SOFR_5Y____", "Invalid direct curve quote identifier: {}"},
    {"zerorate_USD_SOFR_5Y_Continuously", "Invalid compounding: Continuously"},
    {"fixedratedeposit_EUR_ESTR_6M__", "FixedRateDeposit identifier requires four or five fields: {}"},
    {"future_USD_SOFR", "Future identifier requires four or five fields: {}"},
    {"convexityadjustment_USD_SOFR", "ConvexityAdjustment identifier too short: {}"},
    {"fixedratebond_USD_SOFR", "FixedRateBond identifier too short: {}"},
    {"fixedratebond_USD_SOFR_10Y_Annual_0.05_Thirty360", "Unknown fixed-rate bond calibration strategy: Thirty360"},
    {"fixedratebond_USD_SOFR_10Y_0.05__bad__", "Unexpected fields in fixed-rate bond identifier: {}"},
    {"cds_Issuer1_USD_5Y__", "Cds identifier requires four or five fields: {}"},
    {"cds_Issuer1_xxx_bad", "Invalid currency: XXX"},
    {"ois_USD_SOFR", "OIS identifier too short: {}"},
    {"ois_USD_SOFR_5Y_annually", "Invalid frequency: annually"},
    {"swap_USD_SOFR_5Y______", "Swap identifier requires four to nine fields: {}"},
    {"swap_USD_SOFR_5Y___-1", "Swap settlement days must be nonnegative: {}"},
    {"swap_USD_SOFR_5Y___2.5", "Invalid swap settlement days in {}: invalid digit found in string"},
    {"swap_USD_SOFR_5Y___-", "Invalid swap settlement days in {}: invalid digit found in string"},
    {"swap_USD_SOFR_5Y___2147483648", "Invalid swap settlement days in {}: number too large to fit in target type"},
    {"swap_USD_SOFR_5Y___-2147483649", "Invalid swap settlement days in {}: number too small to fit in target type"},
    {"basisswap_EUR_ESTR_ESTR_1Y_____", "BasisSwap identifier too short: {}"},
    {"fixfloatcrosscurrencyswap_USD_SOFR_JPY", "FixFloatCrossCurrencySwap identifier too short: {}"},
    {"floatfloatcrosscurrencyswap_USD_SOFR_ESTR_EUR", "FloatFloatCrossCurrencySwap identifier too short: {}"},
    {"fxforward_EURUSD_3M_AnchorForwardPoints_", "FxForward identifier must contain a calibration strategy: {}"},
    {"fxforward_EURUSD_3M_", "Unknown FX forward calibration strategy: "},
    {"fxforward_EUR/USD_3M_", "Invalid currency: /US"},
    {"fxcall_EURUSD_1Y_absolute", "FxCall identifier too short: {}"},
    {"fxcall_EURUSD_1Y_atm_0", "ATM strike in {} must not have a strike value"},
    {"fxcall_EURUSD_1Y_atm_", "Bad strike in {}: cannot parse float from empty string"},
    {"fxcall_EUREUR_1Y_absolute_1,10", "Bad strike in {}: invalid float literal"},
    {"fxcall_EURUSD_1Y_absolute_nan", "Bad strike in {}: number is not finite"},
    {"equitycall_USD_X_1Y_relative_-1e999", "Bad strike in {}: number is not finite"},
    {"swaption_USD_SOFR_1Y_5Y_absolute_inf_normal", "Unknown volatility type: inf"},
    {"fixedratebond_USD_SOFR_10Y_Annual_4.1e731", "Unknown fixed-rate bond calibration strategy: 4.1e731"},
    {"fxcall_EUREUR_1Y_absolute_1", "FxPair: base and quote must differ, got EUR/EUR"},
    {"fxput_EURUSD_1Y", "FxPut identifier too short: {}"},
    {"fxput_EURUS_1Y_absolute_1", "Invalid FX currency pair: EURUS"},
    {"fxput_EURUS€_1Y_absolute_1", "Invalid FX currency pair: EURUS€"},
    {"equitycall_USD_Stock1_1Y_absolute", "Call identifier too short: {}"},
    {"equityput_USD_Stock1_1Y_absolute", "Put identifier too short: {}"},
    {"swaption_USD_SOFR_1Y_5Y_atm", "Swaption identifier too short: {}"},
    {"swaption_USD_SOFR_1Y_5Y_Annual_Quarterly", "Missing strike in: {}"},
    {"swaption_USD_SOFR_1Y_5Y_Annual_Bad_normal", "Unknown strike type: Bad"},
    {"swaption_USD_SOFR_1Y_5Y_atm_0.01", "Missing vol type in: {}"},
    {"swaption_USD_SOFR_1Y_5Y_atm__normal", "Unknown volatility type: "},
    {"swaption_USD_SOFR_1Y_5Y_atm_normal_bad__", "Unexpected fields in quote: {}"},
    {"capfloor_USD_SOFR_5Y_atm", "CapFloor identifier too short: {}"},
    {"capfloor_USD_SOFR_5Y_absolute_0.03", "Missing vol type in: {}"},
    {"capfloor_USD_SOFR_5Y_atm_normal__", "Unexpected fields in quote: {}"},
    {"capletfloorlet_EUR_ESTR_3M_1Y_atm_straddle", "CapletFloorlet identifier too short: {}"},
    {"capletfloorlet_EUR_ESTR_3M_1Y_atm_0.02_straddle", "Missing vol type in: {}"},
    {"capletfloorlet_EUR_ESTR_3M_1Y_atm_normal_straddle", "Unknown option strategy: normal"},
    {"capletfloorlet_EUR_ESTR_3M_1Y_atm_straddle_normal__", "Unexpected fields in quote: {}"},
};

// The details are compared whole, so a field that is filled without being expected fails just like
// a missing one. The OIS example shows this: its settlement days, day counter and calendar stay
// out of the details. Other examples pin down what is dropped or assumed: "atm_0.01" gives a plain
// ATM strike, "absolute_black" gives an absolute strike of 0, and "1Y6M" becomes 18 months.
TEST(QuoteIdentifier, FillsExactlyTheFieldsOfItsKind) {
    std::set<QuoteInstrumentType> kinds;
    for (const QuoteDetails& expected : examples) {
        // The identifier is both the input and one of the compared fields, so it must come back
        // exactly as written, including its letter case and spaces. EXPECT_TRUE prints no
        // operands, hence the identifier is added to the failure.
        EXPECT_TRUE(must(parse_quote_identifier(expected.identifier)) == expected) << expected.identifier;
        kinds.insert(expected.instrument);
    }
    // Fails when an instrument type in the enum has no example in the table.
    EXPECT_EQ(kinds.size(), enum_values<QuoteInstrumentType>.size());
    // With another separator the underscore is an ordinary character, so "A_B" stays one issuer
    // name. The separator may take more than one byte, as "·" does in UTF-8.
    EXPECT_EQ(must(parse_quote_identifier("cds·A_B·USD·5Y", "·")).market_index, MarketIndex::credit("A_B"));
}

// Some refusals hold several mistakes and so fix the order of the checks. "cds_Issuer1_xxx_bad"
// must name the currency and not the tenor, and "fxcall_EUREUR_1Y_absolute_1,10" the strike and
// not the equal currencies. The same bad number can also end in different messages: after
// "absolute", an FX option reports "nan" as a strike that is not finite, while a swaption, whose
// strike value may be left out, takes "inf" for the volatility type.
TEST(QuoteIdentifier, ReportsItsFirstMistake) {
    // Taken by value because the message is edited below and the table is const.
    for (auto [identifier, message] : refusals) {
        // Only the first placeholder is filled, which is enough for messages that quote the
        // identifier once. "swap_USD" thus expects "Identifier has fewer than 3 parts: swap_USD".
        // Messages without a placeholder must skip the replacement, since std::string::replace
        // throws when its position is npos.
        if (const auto place = message.find("{}"); place != std::string::npos) message.replace(place, 2, identifier);
        EXPECT_EQ(error_of(parse_quote_identifier(identifier)), "Invalid value error: " + message) << identifier;
    }
    // 30 February is no date, so the field ends up being read as a tenor, and the error is the one
    // that the period parser gives.
    EXPECT_EQ(error_of(parse_quote_identifier("discountfactor_USD_SOFR_2031-02-30")),
              error_of(Period::parse("2031-02-30")));
}

// Unlike the refusals, these errors get a prefix in front of the whole inner message, so "Invalid
// value error" stands in the middle of the text.
TEST(QuoteIdentifier, SaysWhereABadDayCounterStands) {
    // Positions count from 1 and include the instrument type and empty fields. In the second case
    // the type, currency, index and tenor are 1 to 4, the empty fields are 5 to 8, and act360 is
    // 9. Positions follow the text as written and not the meaning of the field: without its "0",
    // the swaption would have its day counter at 9 instead of 10.
    const std::pair<const char*, const char*> cases[]{
        {"swap_USD_SOFR_5Y____act360", "fixed day counter in swap quote"},
        {"swap_USD_SOFR_5Y_____act360", "day counter at position 9 in"},
        {"fixedratebond_USD_SOFR_10Y_AnchorPrice__act360", "day counter at position 7 in"},
        {"swaption_USD_SOFR_1Y_5Y_Annual_atm_0_normal_act360", "day counter at position 10 in"},
    };
    // The identifier is quoted in full after the place, so both come from the same table row.
    for (const auto& [identifier, place] : cases)
        EXPECT_EQ(error_of(parse_quote_identifier(identifier)),
                  formatted("reading {} {}: Invalid value error: Invalid day counter: act360", place, identifier));
}

/// With an awkward text put in, or in place of a character, the rest of a field or the rest of the identifier.
std::string mutated(const std::string& identifier, std::mt19937& random) {
    // The texts aim at different steps of parsing. The separators shift or add fields, with eight
    // in a row enough to pass the field limits of several kinds. "€" and "é" take more than one
    // byte in UTF-8, the long numbers overflow, the open parentheses are never closed, and "atm"
    // and "Annual" are valid words that land in the wrong place.
    constexpr std::array awkward{"",   "_",      "________",    "€",        "é",       "-",           "+",
                                 "(",  ")",      "1e999",       "nan",      "atm",     "Annual",      "2147483647Y1Y",
                                 "0D", "EURUSD", "99999999999", "FxPair()", "Credit(", "customdate(", "-262144-01-01"};
    // Positions are drawn in UTF-16 units so that a cut cannot fall inside a multi-byte UTF-8
    // character. The examples are ASCII, and "€" and "é" are one unit each, so there are no
    // surrogate pairs to split either, even on a second mutation.
    std::u16string text = to_utf16(identifier);
    // The extra 1 lets the text be added at the very end. It also keeps the divisor above zero
    // when an earlier mutation has left nothing.
    const std::size_t start = random() % (text.size() + 1);
    // In the last field find returns npos, which the minimum turns into the end of the text.
    const std::size_t field_end = std::min(text.find(u'_', start), text.size());
    // In order: insert, replace one character, replace the rest of the field, do the same and
    // swallow its separator, replace everything that follows. With "swap_USD_SOFR_5Y" and start 6,
    // field_end is 8 and the lengths are 0, 1, 2, 3 and 16. Length 3 with "nan" gives
    // "swap_UnanSOFR_5Y", which has one field fewer.
    const std::size_t lengths[]{0, 1, field_end - start, field_end - start + 1, text.size()};
    // Drawn in a statement of its own, so the order of the draws is fixed and a run can be
    // repeated.
    const std::size_t length = lengths[random() % std::size(lengths)];
    // A length that reaches past the end is cut off by replace. Only start has to be within the
    // text, and it is at most its size.
    return to_utf8(text.replace(start, length, to_utf16(awkward[random() % awkward.size()])));
}

// No particular answer is expected of a damaged identifier, since many of them are still valid.
// What must hold is that parsing returns, that accepted details keep the identifier unchanged, and
// that an error is valid UTF-8 even when it quotes a piece of the input.
TEST(QuoteIdentifier, AnswersAnyMutationWithDetailsOrAWellFormedMessage) {
    // A fixed seed makes each run try the same identifiers. The standard specifies the output of
    // mt19937 exactly, and taking remainders avoids the distributions, whose results differ
    // between libraries.
    std::mt19937 random(20'250'314);
    int accepted = 0;
    for (const QuoteDetails& example : examples) {
        for (int trial = 0; trial < 1000; ++trial) {
            const std::string once = mutated(example.identifier, random);
            // The second identifier carries two mutations, which reaches combinations that one
            // change cannot, such as an added field together with a bad number.
            for (const std::string& identifier : {once, mutated(once, random)}) {
                const auto details = parse_quote_identifier(identifier);
                // Either the identifier stored in the details or the error text, so that one check
                // below serves both outcomes.
                const std::string answer = details ? details->identifier : error_of(details);
                // Text cut inside a multi-byte character is not expected to survive the trip
                // through UTF-16 and back. For accepted details the right side is the input
                // itself, so a changed identifier fails too. The assertion ends the test at the
                // first failure and prints the identifier that caused it.
                ASSERT_EQ(to_utf8(to_utf16(answer)), details ? identifier : answer) << identifier;
                // The bool adds 1 for an accepted identifier and 0 for a refused one.
                accepted += details.has_value();
            }
        }
    }
    // Guards against a search that proves little because nearly everything is refused. The 26
    // examples give 26 x 1000 x 2 = 52,000 identifiers, so the bar is low.
    EXPECT_GT(accepted, 1000);
}

}  // namespace
}  // namespace dravik
