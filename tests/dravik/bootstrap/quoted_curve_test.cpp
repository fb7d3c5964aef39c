/*
 * Checks curves made directly from discount factors and zero rates, with no instrument to solve
 * for. Each test passes rows of quotes to curve_of, which configures a single SOFR curve on a
 * fresh sheet and returns either the curve or the error that refused it. The dates in the tests
 * count from the sheet's reference date, 2025-03-10.
 */
#include "dravik/bootstrap/quoted_curve.hpp"

#include <cmath>

#include <gtest/gtest.h>

#include "tests/dravik/bootstrap/curve_risk.hpp"
#include "tests/dravik/bootstrap/quote_sheet.hpp"
#include "tests/dravik/time/dates.hpp"
#include "tests/support/results.hpp"

namespace dravik {
namespace {

// The day counter is set through the reference from add_curve, before the build reads it. The
// lambda returns its own copy of the shared curve, so the result does not depend on the map of
// curves.
Result<SharedCurve> curve_of(const QuoteRows& rows, DayCounter day_counter = DayCounter::Actual365) {
    QuoteSheet sheet;
    sheet.add_curve(MarketIndex::SOFR, rows).day_counter = day_counter;
    return sheet.build_curves().map([](const ParentCurves& curves) { return curves.at(MarketIndex::SOFR); });
}

TEST(QuotedCurve, AFactorOnTheReferenceDateIsAPillarButNoNode) {
    const SharedCurve curve = must(curve_of({{"DiscountFactor_USD_SOFR_2Y", 0.9},
                                             {"DiscountFactor_USD_SOFR_2025-03-10", 1.0},
                                             {"DiscountFactor_USD_SOFR_1Y", 0.96}}));
    EXPECT_EQ(curve->nodes()->size(), 3u);
    // The quote on the reference date is listed second but labelled first: labels follow the
    // dates, not the rows.
    EXPECT_EQ(labels_of(*curve).front(), "DiscountFactor_USD_SOFR_2025-03-10");

    const Date one_year = iso_date("2026-03-10");
    EXPECT_DOUBLE_EQ(must(curve->discount(one_year)), 0.96);
    const std::map<std::string, double> by_quote = factor_by_quote(*curve, one_year);
    // The discount asked for is itself a quote, so it moves one for one with the 1Y factor and not
    // at all with the others.
    for (const auto& [label, derivative] : by_quote)
        EXPECT_NEAR(derivative, label.ends_with("1Y") ? 1.0 : 0.0, 1e-15) << label;
}

TEST(QuotedCurve, ZeroRatesKeepTheirOwnConventions) {
    const Date two_years = iso_date("2027-03-10");
    const SharedCurve by_default =
        must(curve_of({{"ZeroRate_USD_SOFR_2Y", 0.04}, {"ZeroRate_USD_SOFR_1Y_Continuous", 0.03}}));
    // Both dates are 730 days apart, two years by Actual365, so 4% continuously compounded gives
    // exp(-0.08).
    EXPECT_NEAR(must(by_default->discount(two_years)), std::exp(-0.08), 1e-15);
    const SharedCurve stated = must(curve_of({{"ZeroRate_USD_SOFR_2Y_Compounded_Semiannual_Actual360", -0.005}}));
    // Half of -0.005 makes a period factor of 0.9975, and the time is 730/360 by the quote's
    // Actual360 although the curve counts by Actual365. The negative rate puts the discount above
    // 1.
    EXPECT_NEAR(must(stated->discount(two_years)), std::pow(0.9975, -2 * 730.0 / 360), 1e-15);
}

TEST(QuotedCurve, RefusesQuotesThatMakeNoCurve) {
    const std::string family =
        "Curve SOFR requires one direct quote family with matching currency and rate conventions";
    const std::string dates = "Direct curve pillars must be distinct dates on or after the reference date";
    const std::string times = "Direct curve pillar times must increase and discount curves need a future pillar";
    const std::vector<std::pair<QuoteRows, std::string>> cases{
        {{{"Swap_USD_SOFR_2Y", 0.04}, {"DiscountFactor_USD_SOFR_1Y", 0.96}}, family},
        {{{"ZeroRate_USD_SOFR_2Y", 0.04}, {"DiscountFactor_USD_SOFR_1Y", 0.96}}, family},
        {{{"ZeroRate_USD_SOFR_2Y", 0.04}, {"ZeroRate_USD_SOFR_1Y_Simple", 0.04}}, family},
        {{{"ZeroRate_USD_SOFR_2Y", 0.04}, {"ZeroRate_EUR_SOFR_1Y", 0.04}}, family},
        {{{"ZeroRate_USD_ESTR_2Y", 0.04}}, "Direct quote 'ZeroRate_USD_ESTR_2Y' does not match curve index SOFR"},
        {{{"DiscountFactor_USD_SOFR_1Y", 0.0}},
         "Direct quote 'DiscountFactor_USD_SOFR_1Y' must be finite; discount factors must be positive"},
        {{{"DiscountFactor_USD_SOFR_0D", 0.9999}},
         "Reference-date discount factor 'DiscountFactor_USD_SOFR_0D' must equal 1"},
        {{{"ZeroRate_USD_SOFR_1Y", 0.04}, {"ZeroRate_USD_SOFR_12M", 0.04}}, dates},
        {{{"ZeroRate_USD_SOFR_2025-03-09", 0.04}}, dates},
        {{{"DiscountFactor_USD_SOFR_0D", 1.0}}, times},
        // A Saturday and a Sunday.
        {{{"ZeroRate_USD_SOFR_2025-03-15", 0.04}, {"ZeroRate_USD_SOFR_2025-03-16", 0.04}}, times},
    };
    // Business252 is needed for the weekend case: both days have the same business-day count from
    // Monday the 10th, so their times are equal, while Actual365 would tell them apart.
    for (const auto& [rows, message] : cases)
        EXPECT_EQ(error_of(curve_of(rows, DayCounter::Business252)), "Invalid value error: " + message);
}

}  // namespace
}  // namespace dravik
