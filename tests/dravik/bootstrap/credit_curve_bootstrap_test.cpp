/*
 * Bootstraps survival curves from CDS spreads and checks them against a closed form, a
 * hand-written par condition, bumped rebuilds and a table of refusals. The tests go through
 * survival_curve, which first builds a flat discount curve from a single zero rate and then hands
 * it to the credit bootstrap. Because that discounting is known exactly, the tests can write out
 * the value of a swap themselves. The quotes are often given out of maturity order, since the
 * bootstrap has to sort them.
 */
#include "dravik/bootstrap/credit_curve_bootstrap.hpp"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "tests/dravik/bootstrap/curve_risk.hpp"
#include "tests/dravik/bootstrap/quote_sheet.hpp"
#include "tests/dravik/time/dates.hpp"
#include "tests/support/results.hpp"

namespace dravik {
namespace {

constexpr Date today = sofr_market_date;

/// Discounted at a continuous 4% on the same 30/360 clock, so that every quarter is exactly 0.25 long.
Result<SharedCurve> survival_curve(const QuoteRows& spreads, double recovery = 0.4) {
    QuoteSheet sheet;
    sheet.add_curve(MarketIndex::SOFR, {{"ZeroRate_USD_SOFR_1Y", 0.04}}).day_counter = DayCounter::Thirty360;
    const CreditCurveConfiguration configuration{.market_index = MarketIndex::credit("ACME"),
                                                 .recovery = recovery,
                                                 .day_counter = DayCounter::Thirty360,
                                                 .quotes = sheet.add_quotes(spreads)};
    const DiscountCurveElement sofr{MarketIndex::SOFR, must(sheet.build_curves()).at(MarketIndex::SOFR)};
    // An error of the credit bootstrap is returned to the caller, which the table of refusals
    // relies on. A failure of the discount curve instead stops at must, as it would be a mistake
    // in the setup.
    DRAVIK_TRY(const CreditCurveElement built,
               bootstrap_credit_curve(configuration, sheet.quotes, QuoteLevel::Mid, sofr));
    return built.curve;
}

// On a credit curve the discount factor is read as the chance of surviving to that date.
double survival_after(const YieldTermStructure& curve, int month_count) {
    return must(curve.discount(must(today.advance(months(month_count)))));
}

TEST(CreditCurve, EqualSpreadsGiveTheClosedFormHazardRate) {
    const SharedCurve curve = must(survival_curve({{"Cds_ACME_USD_5Y", 0.01}, {"Cds_ACME_USD_2Y", 0.01}}));
    // Each quarter is at par by itself: 0.25 s (1 + q) / 2 = 0.6 (1 - q), where q is the chance of surviving it.
    const double quarter = (0.6 - 0.00125) / (0.6 + 0.00125);
    // With a spread of 0.01 a quarter is survived with probability 0.59875 / 0.60125, about
    // 0.99584. The counts reach before the first pillar, between the two, onto both of them (8 and
    // 20) and, with 40, past the last one.
    for (const int quarters : {1, 8, 13, 20, 40})
        EXPECT_NEAR(survival_after(*curve, 3 * quarters), std::pow(quarter, quarters), 1e-11);
    EXPECT_EQ(labels_of(*curve), (std::vector<std::string>{"Cds_ACME_USD_2Y", "Cds_ACME_USD_5Y"}));
}

TEST(CreditCurve, EveryQuoteIsAParSpreadUnderItsOwnDayCounter) {
    const SharedCurve curve = must(survival_curve({{"Cds_ACME_USD_10Y_Actual360", 0.018},
                                                   {"Cds_ACME_USD_1Y_Actual360", 0.02},
                                                   {"Cds_ACME_USD_3Y_Actual360", 0.012}}));
    for (const auto& [tenor, spread] : {std::pair{1, 0.02}, {3, 0.012}, {10, 0.018}}) {
        // Sums premium less expected loss over the quarters, which must cancel for a par spread.
        // The first quarter has 92 days, so at 0.02 it accrues 0.02 * 92 / 360 = 0.00511, paid on
        // the average of the survival at its two ends, against a loss of 0.6 times the drop in
        // survival.
        double value = 0.0;
        for (int month = 3; month <= 12 * tenor; month += 3) {
            const int length = must(today.advance(months(month))).days_since(must(today.advance(months(month - 3))));
            const double before = survival_after(*curve, month - 3);
            const double after = survival_after(*curve, month);
            value +=
                std::exp(-0.04 * month / 12) * (spread * length / 360 * (before + after) / 2 - 0.6 * (before - after));
        }
        EXPECT_NEAR(value, 0.0, 2e-12) << tenor;
    }
}

TEST(CreditCurve, DerivativesEqualBumpAndRebuild) {
    // No spread may be negative, so a leading zero is bumped upward only. The 14M swap's dates straddle the pillars.
    const QuoteRows spreads{
        {"Cds_ACME_USD_6M", 0.0}, {"Cds_ACME_USD_14M", 0.01}, {"Cds_ACME_USD_3Y", 0.015}, {"Cds_ACME_USD_10Y", 0.02}};
    const SharedCurve curve = must(survival_curve(spreads));
    for (std::size_t i = 0; i < spreads.size(); ++i) {
        const auto shifted = [&](double shift, Date date) {
            QuoteRows bumped = spreads;
            bumped[i].second += shift;
            return must(must(survival_curve(bumped))->discount(date));
        };
        // One date for each stretch of the curve: before the 6M pillar, then between each pair of
        // neighbouring pillars.
        for (const Date date : iso_dates("2025-06-01 2026-01-01 2027-06-01 2033-01-01")) {
            // A one-sided difference of second order, (4 f(h) - f(2h) - 3 f(0)) / 2h with h =
            // 2e-5. It never shifts down, which the zero spread would not allow, and still cancels
            // the curvature that a plain forward difference would keep.
            const double slope = (4 * shifted(2e-5, date) - shifted(4e-5, date) - 3 * shifted(0.0, date)) / 4e-5;
            EXPECT_NEAR(factor_by_quote(*curve, date).at(spreads[i].first), slope, 2e-6) << i << " at " << date;
        }
    }
}

TEST(CreditCurve, RefusesSpreadsThatNoHazardRateExplains) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    const std::string invalid = "Invalid value error: ";
    const std::string failed = "Solver error: Credit strip failed at pillar ";
    const std::string no_root = "Solver error: Bisection requires a sign change over the bracket.";
    // The first seven are turned down on their inputs and the rest fail while solving, where the
    // message gives the pillar's index from 0. A recovery of 1 is in range, but then no loss pays
    // for the spread. A spread of 0.05 for one year and 0.01 for two would need survival to rise
    // in the second year. A swap of no length is worth 0 at any hazard rate.
    const std::vector<std::tuple<QuoteRows, double, std::string>> cases{
        {{}, 0.4, invalid + "Credit curve CREDIT:ACME has no quotes"},
        {{{"Cds_ACME_USD_1Y", 0.01}, {"Future_USD_SOFR_H5", 96.0}},
         0.4,
         invalid + "CDS quote Future_USD_SOFR_H5 has no tenor"},
        {{{"Cds_ACME_USD_1Y", 0.01}, {"Cds_ACME_USD_12M", 0.01}},
         0.4,
         invalid + "Credit curve CREDIT:ACME has duplicate pillar maturities"},
        {{{"Cds_ACME_USD_1Y", 0.01}}, 1.01, invalid + "Credit curve CREDIT:ACME needs a recovery between 0 and 1"},
        {{{"Cds_ACME_USD_1Y", 0.01}}, nan, invalid + "Credit curve CREDIT:ACME needs a recovery between 0 and 1"},
        {{{"Cds_ACME_USD_1Y", -0.01}}, 0.4, invalid + "CDS quote Cds_ACME_USD_1Y has a negative spread"},
        {{{"Cds_ACME_USD_2Y", 0.0}, {"Cds_ACME_USD_1Y", 0.01}},
         0.4,
         invalid + "CDS quote Cds_ACME_USD_2Y has a zero spread after a positive one"},
        {{{"Cds_ACME_USD_1Y", 0.01}}, 1.0, failed + "0 (2026-03-10): " + no_root},
        {{{"Cds_ACME_USD_1Y", 0.05}, {"Cds_ACME_USD_2Y", 0.01}}, 0.4, failed + "1 (2027-03-10): " + no_root},
        {{{"Cds_ACME_USD_1Y", nan}},
         0.4,
         failed + "0 (2026-03-10): Solver error: Bisection objective is not a number at 0.000000000001."},
        {{{"Cds_ACME_USD_0D", 0.0}},
         0.4,
         failed + "0 (2025-03-10): Solver error: The spread does not determine a hazard rate."},
    };
    for (const auto& [spreads, recovery, error] : cases)
        EXPECT_EQ(error_of(survival_curve(spreads, recovery)), error);
}

}  // namespace
}  // namespace dravik
