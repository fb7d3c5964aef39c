/*
 * Checks that an OIS identifier turns into the right conventions. The text goes through
 * parse_quote_identifier, which splits and validates it, and the resulting details go through
 * parse_ois_quote, which starts from the defaults of the index and lays the optional fields over
 * them. One test skips the first step and hands in details directly, as they would arrive from
 * storage.
 */
#include "dravik/quotes/ois_quote.hpp"

#include <string>

#include <gtest/gtest.h>

#include "dravik/quotes/quote_identifier.hpp"
#include "tests/support/results.hpp"

namespace dravik {
namespace {

OisConventions conventions_of(std::string_view identifier) {
    return must(parse_ois_quote(must(parse_quote_identifier(identifier))));
}

// Field 1 is the one right after the tenor, so number underscores leave number - 1 empty fields
// before the text. For example, 3 and "-1" give "ois_USD_SOFR_5Y___-1", where fields 1 and 2 are
// empty.
std::string with_optional_field(std::size_t number, const char* text) {
    return "ois_USD_SOFR_5Y" + std::string(number, '_') + text;
}

TEST(OisQuote, StartsFromTheDefaultsOfItsIndex) {
    const struct {
        const char* index;
        // The whole struct is compared, so the index may change nothing but these two values. "X"
        // shows that an index without rules of its own still gets 2 and 0.
        int settlement_days, payment_lag;
    } cases[]{{"SOFR", 2, 2}, {"SOFRCompounded", 2, 2}, {"SONIA", 0, 0}, {"CORRA", 1, 0}, {"ESTR", 2, 0}, {"X", 2, 0}};
    for (const auto& [index, settlement_days, payment_lag] : cases)
        EXPECT_EQ(conventions_of(formatted("ois_USD_{}_5Y", index)),
                  (OisConventions{.settlement_days = settlement_days, .payment_lag = payment_lag}))
            << index;
    // 24 empty fields are the most that are accepted, and they must leave every default as it was.
    EXPECT_EQ(conventions_of(with_optional_field(24, "")), conventions_of("ois_USD_SOFR_5Y"));
}

TEST(OisQuote, ReadsEveryOptionalFieldByItsPosition) {
    const OisConventions expected{
        .fixed_frequency = Frequency::Semiannual,
        .overnight_frequency = Frequency::Quarterly,
        .settlement_days = 3,
        .payment_lag = 0,
        .fixed_day_counter = DayCounter::Thirty360,
        .settlement_calendar = CalendarId::TARGET,
        .fixed_calendar = CalendarId::Japan,
        .schedule_calendar = CalendarId::UnitedStatesNyse,
        .payment_calendar =
            must(Calendar::joint({CalendarId::Norway, CalendarId::Sweden}, JointCalendarRule::JoinHolidays)),
        .accrual_convention = BusinessDayConvention::Preceding,
        .termination_convention = BusinessDayConvention::Unadjusted,
        .payment_convention = BusinessDayConvention::Nearest,
        .date_generation_rule = DateGenerationRule::Forward,
        .end_of_month = false,
        .forward_start = months(3),
        .first_date = Date::from_ymd(2026, 1, 15),
        .next_to_last_date = Date::from_ymd(2029, 7, 16),
        .overnight_conventions = {.averaging = OvernightAveraging::Simple,
                                  .lookback_days = 5,
                                  .lockout_days = 18'446'744'073'709'551'615U,
                                  .observation_shift = true},
        .pillar_choice = {OisPillarRule::CustomDate, Date::from_ymd(2027, 3, 15)},
        .overnight_day_counter = DayCounter::Actual365,
    };
    // All 24 positions are filled here. "+3" and "-0" show that fields 3 and 4 take a sign, and
    // FALSE, 3m and simple show that letter case does not matter. Field 20 holds 2^64 - 1, the
    // largest 64-bit unsigned value.
    EXPECT_EQ(conventions_of("ois_USD_SOFR_5Y_Semiannual_Quarterly_+3_-0_Thirty360_TARGET_Japan_UnitedStates(Nyse)_"
                             "JointCalendar(JoinHolidays,Norway,Sweden)_Preceding_Unadjusted_Nearest_Forward_FALSE_3m_"
                             "2026-01-15_2029-07-16_simple_5_18446744073709551615_True_false_CustomDate(2027-03-15)_"
                             "Actual365"),
              expected);
    // Field 22 was false in the long identifier and the expected value does not name it, so only a
    // true can show that it is read.
    EXPECT_TRUE(conventions_of(with_optional_field(22, "true")).overnight_conventions.compound_spread_daily);
    EXPECT_EQ(conventions_of(with_optional_field(23, "MaturityDate")).pillar_choice.rule, OisPillarRule::MaturityDate);
}

TEST(OisQuote, ABadOptionalFieldSpoilsTheIdentifier) {
    const auto parse = [](std::size_t number, const char* text) {
        return parse_quote_identifier(with_optional_field(number, text));
    };
    // Several entries sit just past a limit: 2147483648 is 2^31 and 18446744073709551616 is 2^64.
    // Field 20 refuses "-0" although field 4 accepts it.
    const std::pair<std::size_t, const char*> invalid_fields[]{
        {3, "-1"},           {4, "2.0"},         {14, "yes"},
        {18, "average"},     {19, "2147483648"}, {20, "18446744073709551616"},
        {20, "-0"},          {21, "1"},          {23, "CustomDate(2027-03-15"},
        {23, "customdate("},
    };
    for (const auto& [number, text] : invalid_fields)
        EXPECT_EQ(error_of(parse(number, text)),
                  formatted("Invalid value error: Invalid OIS optional field {}: {}", number, text));

    // Day counters and dates keep the error of their own parser instead of the numbered message.
    // "customdate()" gets as far as the date parser because its parenthesis is closed, while
    // "customdate(" does not.
    EXPECT_EQ(error_of(parse(5, "act360")), "Invalid value error: Invalid day counter: act360");
    EXPECT_EQ(error_of(parse(16, "2027-13-01")), error_of(Date::parse("2027-13-01")));
    EXPECT_EQ(error_of(parse(23, "customdate()")), error_of(Date::parse("")));
    EXPECT_EQ(error_of(parse(25, "")), "Invalid value error: OIS identifier has more than 24 optional fields");
}

TEST(OisQuote, StoredDetailsMayUseAnySeparatorAndOverrideTheDayCounters) {
    QuoteDetails details{.identifier = "OIS·USD·SOFR·1Y·Quarterly····Actual360",
                         .instrument = QuoteInstrumentType::Swap};
    EXPECT_EQ(error_of(parse_ois_quote(details)), "Invalid value error: Not an OIS quote");
    details.instrument = QuoteInstrumentType::OIS;
    // The identifier names SOFR, yet the index must be set in the details: it is not read back
    // from the text.
    EXPECT_EQ(error_of(parse_ois_quote(details)), "Value not set error: OIS index");

    details.market_index = MarketIndex::ESTR;
    // These replace the Actual360 that the identifier has in field 5, while Quarterly in field 1
    // still counts.
    details.fixed_day_counter = DayCounter::Actual365;
    details.floating_day_counter = DayCounter::Thirty360;
    EXPECT_EQ(must(parse_ois_quote(details)), (OisConventions{.fixed_frequency = Frequency::Quarterly,
                                                              .fixed_day_counter = DayCounter::Actual365,
                                                              .overnight_day_counter = DayCounter::Thirty360}));

    // With no room for a separator after the type there are no optional fields, which is not an
    // error. "oi€" has three characters but five bytes, so a cut after the third byte would split
    // the last one.
    for (const char* identifier : {"", "ois", "oi€"}) {
        details.identifier = identifier;
        EXPECT_EQ(must(parse_ois_quote(details)).fixed_frequency, Frequency::Annual);
    }
}

}  // namespace
}  // namespace dravik
