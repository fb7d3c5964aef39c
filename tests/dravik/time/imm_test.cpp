/*
 * Checks the third Wednesdays on which IMM contracts fall, found either as the next one after a
 * date or from a two-character code.
 */
#include "dravik/time/imm.hpp"

#include <gtest/gtest.h>

#include "tests/dravik/time/dates.hpp"
#include "tests/support/results.hpp"

namespace dravik {
namespace {

TEST(Imm, NextDateIsStrictlyLater) {
    // The flag true keeps to March, June, September and December, while false allows any month. An
    // IMM date is not its own successor: 20 March 2024 leads to 19 June.
    const std::tuple<const char*, bool, const char*> cases[]{
        {"2024-03-19", true, "2024-03-20"}, {"2024-03-20", true, "2024-06-19"},  {"2024-01-31", true, "2024-03-20"},
        {"2024-12-19", true, "2025-03-19"}, {"2024-03-22", false, "2024-04-17"}, {"2024-12-31", false, "2025-01-15"},
    };
    for (const auto& [date, main_cycle, next] : cases)
        EXPECT_EQ(must(next_imm_date(iso_date(date), main_cycle)), iso_date(next));
    // No third Wednesday is left before the range of dates ends.
    EXPECT_FALSE(next_imm_date(Date::LAST.add_days(-1), true));
}

TEST(Imm, ACodeNamesTheFirstSuchContractNotYetPast) {
    // The digit gives just the last figure of the year, so the reference date picks the decade.
    // Unlike next_imm_date, the reference day itself counts: Z4 is still 18 December 2024 on that
    // day, and a day later it means 2034. Letters may be in either case.
    const std::tuple<const char*, const char*, const char*> cases[]{
        {"h5", "2024-06-01", "2025-03-19"}, {"Z4", "2024-12-18", "2024-12-18"}, {"Z4", "2024-12-19", "2034-12-20"},
        {"H0", "2024-01-01", "2030-03-20"}, {"H0", "1905-01-01", "1910-03-16"},
    };
    for (const auto& [code, reference, date] : cases)
        EXPECT_EQ(must(imm_date_from_code(code, iso_date(reference))), iso_date(date));
}

TEST(Imm, ACodeIsExactlyALetterAndADigit) {
    for (const char* code : {"", "H", "A5", "H+", "H5 "})
        EXPECT_FALSE(imm_date_from_code(code, Date())) << code;
    EXPECT_EQ(error_of(imm_date_from_code("H25", Date())), "Invalid value error: Invalid IMM year number: 25");
    EXPECT_FALSE(imm_date_from_code("H5", Date::EMPTY));
    // The next year that ends in 9 lies beyond the last date.
    EXPECT_FALSE(imm_date_from_code("H9", Date::LAST));
}

}  // namespace
}  // namespace dravik
