/*
 * Checks how worksheet text becomes dates, currencies, conventions, contract terms and market
 * indices, and how refusals are worded. The parsers are called directly, with must unwrapping a
 * success and error_of giving the message of a failure. The last two tests cover rules between
 * inputs: a date against its tenor, and the quotes of a curve against each other.
 */
#include "addin/xl/text_inputs.hpp"

#include <vector>

#include <gtest/gtest.h>

#include "addin/xl/contract_inputs.hpp"
#include "addin/xl/curve_inputs.hpp"
#include "tests/support/results.hpp"

namespace dravik::addin {
namespace {

TEST(TextInputs, AreTrimmedAndButForTimeUnitsIgnoreCase) {
    // The trailing character is a no-break space, which is two bytes in UTF-8 and must be trimmed
    // as well.
    EXPECT_EQ(must(parse_iso_date(" 2024-02-29\u00A0")), Date::from_ymd(2024, 2, 29));
    EXPECT_EQ(must(parse_currency_input(" usd ")), Currency::USD);
    EXPECT_EQ(must(parse_frequency_input(" QUARTERLY ")), Frequency::Quarterly);
    EXPECT_EQ(must(parse_day_counter_input(" actual360 ")), DayCounter::Actual360);
    EXPECT_EQ(must(parse_compounding_input(" simple ")), Compounding::Simple);
    EXPECT_EQ(must(parse_interpolator_input(" Log-Linear ")), Interpolator::LogLinear);
    EXPECT_EQ(must(parse_time_unit_input(" Months ")), TimeUnit::Months);

    // Lower case is refused here because time units are matched by exact case.
    EXPECT_EQ(error_of(parse_time_unit_input(" days ")), "Invalid value error: Invalid time unit: days");
    // The message shows the text trimmed and in upper case, whereas the interpolator's message
    // quotes it as it was typed.
    EXPECT_EQ(error_of(parse_currency_input(" us ")), "Invalid value error: Invalid currency: US");
    EXPECT_EQ(error_of(parse_interpolator_input(" Spline ")),
              "invalid interpolator ' Spline '; use Linear, LogLinear, or CubicSpline");
}

TEST(TextInputs, ContractTermsHaveTheSpellingsOfTheMarket) {
    for (const auto* text : {"Buy", "long", " RECEIVE ", "LongReceive"})
        EXPECT_EQ(must(parse_side_input(text)), TradeSide::LongReceive);
    for (const auto* text : {"Sell", "short", " PAY ", "PayShort"})
        EXPECT_EQ(must(parse_side_input(text)), TradeSide::PayShort);
    EXPECT_EQ(must(parse_option_type_input(" put ")), OptionType::Put);
    EXPECT_EQ(must(parse_cap_floor_type_input("FLOOR")), CapFloorType::Floor);
    EXPECT_EQ(must(parse_caplet_floorlet_type_input("cap")), CapletFloorletType::Caplet);
    // "cap" is read as a caplet above, but "Caplet" is not read as a cap.
    EXPECT_EQ(error_of(parse_cap_floor_type_input("Caplet ")), "invalid cap/floor type 'Caplet '; use Cap or Floor");
}

TEST(TextInputs, MarketIndicesHavePrefixesOfExactCase) {
    using enum Currency;
    // A prefix in the wrong case is no error: "equity:ABC" becomes an other index that keeps the
    // whole text. The name after "Credit:" may be empty, and spaces around the currencies of a
    // pair are ignored. A collateral index may name one currency twice, which an FX pair may not.
    const std::pair<std::string, MarketIndex> read[] = {
        {" sofr ", MarketIndex::SOFR},
        {"Equity:ABC", MarketIndex::equity("ABC")},
        {"equity:ABC", MarketIndex::other("equity:ABC")},
        {"Credit:", MarketIndex::credit("")},
        {"FX: EUR / USD", MarketIndex::fx({EUR, USD})},
        {"Collateral:USD/USD", MarketIndex::collateral(USD, USD)},
    };
    for (const auto& [text, index] : read)
        EXPECT_EQ(must(parse_market_index_input(text)), index) << text;

    EXPECT_EQ(error_of(parse_market_index_input(" FX:EURUSD")), "invalid FX market index 'FX:EURUSD'");
    EXPECT_EQ(error_of(parse_market_index_input("Collateral:USD")), "invalid collateral market index 'Collateral:USD'");
    // Currencies inside an index must be in upper case, unlike those given to
    // parse_currency_input.
    EXPECT_EQ(error_of(parse_market_index_input("FX:eur/USD")), "Invalid value error: Invalid currency: eur");
    EXPECT_EQ(error_of(parse_market_index_input("FX:EUR/EUR")), error_of(FxPair::make(EUR, EUR)));
}

TEST(TextInputs, ADateIsGivenEitherOutrightOrByATenor) {
    const Date friday = Date::from_ymd(2025, 1, 3);
    const BusinessDays weekdays{CalendarId::WeekendsOnly, BusinessDayConvention::Following};
    // A date given outright is not adjusted: this Saturday stays, although the weekday calendar
    // would move it.
    EXPECT_EQ(must(read_date_or_tenor(friday.add_days(1), {}, friday, weekdays, "start")), friday.add_days(1));
    EXPECT_EQ(must(read_date_or_tenor({}, days(1), friday, {}, "start")), friday.add_days(1));
    // One day after Friday, 3 January 2025 is a Saturday, which Following moves to Monday the 6th,
    // three days on. With the default BusinessDays above it stays on Saturday.
    EXPECT_EQ(must(read_date_or_tenor({}, days(1), friday, weekdays, "start")), friday.add_days(3));
    EXPECT_EQ(error_of(read_date_or_tenor(friday, days(1), friday, {}, "start")),
              "supply start or its tenor, not both");
    EXPECT_EQ(error_of(read_date_or_tenor({}, {}, friday, {}, "start")), "start or its tenor is required");
}

TEST(TextInputs, ACurveNamesEachQuoteOnce) {
    const auto verdict = [](std::vector<std::string> identifiers) {
        return error_of(validate_curve_configuration({.market_index = MarketIndex::SOFR, .quotes = identifiers}));
    };
    EXPECT_EQ(verdict({"OIS_USD_SOFR_1Y", "OIS_USD_SOFR_2Y"}), "(succeeded)");
    // Identifiers are compared without regard to case, and the message quotes the later spelling.
    EXPECT_EQ(verdict({"OIS_USD_SOFR_1Y", "ois_USD_SOFR_1y"}), "duplicate quote identifier: ois_USD_SOFR_1y");
    EXPECT_EQ(verdict({}), "a bootstrapped configuration requires quote identifiers");
    EXPECT_NE(verdict({"nonsense"}), "(succeeded)");
    // A composite curve is built from other curves and so needs no quotes.
    EXPECT_TRUE(validate_curve_configuration(
        CurveConfiguration::composite(MarketIndex::other("Funding"), MarketIndex::SOFR, MarketIndex::other("Spread"))));
}

}  // namespace
}  // namespace dravik::addin
