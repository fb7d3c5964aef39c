/*
 * Checks how build_loan_contract turns flat contract terms and optional settings into a LoanTrade.
 * The tests start from one floating loan, change its settings, and read back either the coupons in
 * leg order or the error message. The settings describe coupons in two exclusive ways,
 * introductory terms with bounds or a list of segments, and both are measured against the number
 * of payments in the schedule.
 */
#include "dravik/instruments/loans/loan_contract.hpp"

#include <gtest/gtest.h>

#include "tests/dravik/instruments/leg_text.hpp"
#include "tests/dravik/instruments/maker_checks.hpp"

namespace dravik {
namespace {

using Segments = std::vector<CouponSegment>;

/// Four monthly payments.
LoanContractTerms floating_terms(LoanSettings settings = {}) {
    // The tests count on the four payments: introductory periods and segment counts below are
    // chosen to fall short of four, meet it or exceed it.
    return {.start_date = Date::from_ymd(2025, 3, 31),
            .maturity_date = Date::from_ymd(2025, 7, 31),
            .currency = Currency::USD,
            .notional = 1000.0,
            .rate = 0.02,
            .market_index = MarketIndex::TermSOFR1m,
            .settings = std::move(settings)};
}

Result<LoanTrade, std::string> built(const LoanContractTerms& terms) {
    return build_loan_contract(terms, "L", SampleMarket());
}

/// "0.05 Actual365" or "SOFR+0.01 Actual360" for each coupon.
Flows coupons_of(const LoanContractTerms& terms) {
    // The disbursement and redemptions match neither kind and are skipped. A floored coupon does
    // match IndexedCoupon, so bounds do not show in the text.
    Flows coupons;
    const LoanTrade loan = must(built(terms));
    for (const Cashflow& flow : loan.leg.cashflows) {
        if (const auto* fixed = as<FixedRateCoupon>(flow))
            coupons.push_back(formatted("{} {}", fixed->rate.rate, fixed->day_counter));
        if (const auto* indexed = as<IndexedCoupon>(flow))
            coupons.push_back(formatted("{}+{} {}", indexed->market_index, indexed->spread, indexed->day_counter));
    }
    return coupons;
}

TEST(LoanContract, OpensWithTheIntroductoryRateAndSizesItsInstalmentsAtIt) {
    // The index and its 0.02 spread take over from the third payment; the first two pay the
    // introductory 0.01 with the day counter of a fixed coupon.
    LoanContractTerms terms = floating_terms({.floor = 0.03, .introductory_periods = 2, .introductory_rate = 0.01});
    EXPECT_EQ(coupons_of(terms),
              (Flows{"0.01 Actual365", "0.01 Actual365", "TermSOFR1m+0.02 Actual360", "TermSOFR1m+0.02 Actual360"}));
    const LoanTrade loan = must(built(terms));
    EXPECT_EQ(loan.initial_amortization_rate, 0.01);
    // An index of -0.05 plus the 0.02 spread gives -0.03, which the floor lifts to 0.03. Only the
    // two floating coupons carry the option, so element 1 is the last payment.
    EXPECT_DOUBLE_EQ(all_of_kind<OptionEmbeddedCoupon>(loan.leg).at(1).rate(-0.05), 0.03);
}

TEST(LoanContract, SegmentsReplaceItsOwnRateAndAllTakeItsDayCounter) {
    // A segment's number is a fixed rate without an index and a spread with one. The last segment
    // gives no count and takes the two payments that remain of four.
    LoanContractTerms terms =
        floating_terms({.coupon_segments = Segments{{0.05, {}, 1}, {0.01, MarketIndex::SOFR, 1}, {0.06}}});
    terms.day_counter = DayCounter::Thirty360;
    EXPECT_EQ(coupons_of(terms), (Flows{"0.05 Thirty360", "SOFR+0.01 Thirty360", "0.06 Thirty360", "0.06 Thirty360"}));
}

TEST(LoanContract, CountsPaymentsOnTheScheduleThatIsBuilt) {
    // Counted back from the maturity this would be one whole month, with no stub after 28 March.
    LoanContractTerms terms = floating_terms({.coupon_segments = Segments{{0.05, {}, 2}}});
    terms.start_date = Date::from_ymd(2025, 2, 28);
    terms.maturity_date = Date::from_ymd(2025, 3, 31);
    // The segment claims two payments, so a count of one would make the build fail as exceeding
    // the schedule.
    EXPECT_EQ(coupons_of(terms).size(), 2u);
}

TEST(LoanContract, RefusesSettingsThatContradictEachOther) {
    const std::string together = "introductory_rate and positive introductory_periods must be supplied together";
    const std::string positive = "coupon_segments needs positive periods; only the final count may be omitted";
    const std::string exceeds = "coupon_segments exceeds the contractual payment schedule";
    // The schedule has four payments. Four introductory periods leave none floating, counts of 1
    // and 4 ask for five, and a count of 4 leaves nothing for an open final segment. The cap
    // beside an empty segment list shows that the conflict is reported ahead of the emptiness.
    const std::vector<std::pair<LoanSettings, std::string>> cases{
        {{.balloon_fraction = 0.25}, "balloon_fraction requires Balloon repayment"},
        {{.introductory_rate = 0.01}, together},
        {{.introductory_periods = 0, .introductory_rate = 0.01}, together},
        {{.introductory_periods = 4, .introductory_rate = 0.01},
         "introductory_periods must leave at least one floating payment"},
        {{.cap = 0.1, .coupon_segments = Segments{}},
         "coupon_segments cannot be combined with introductory terms or floor/cap"},
        {{.coupon_segments = Segments{}}, "coupon_segments cannot be empty"},
        {{.coupon_segments = Segments{{0.05}, {0.06, {}, 1}}}, positive},
        {{.coupon_segments = Segments{{0.05, {}, 0}}}, positive},
        {{.coupon_segments = Segments{{0.05, {}, 1}, {0.06, {}, 4}}}, exceeds},
        {{.coupon_segments = Segments{{0.05, {}, 4}, {0.06}}}, exceeds},
        {{.coupon_segments = Segments{{0.05, {}, 3}}}, "coupon_segments must cover every contractual payment"},
        {{.floor = 0.05, .cap = 0.04}, "Invalid value error: Coupon floor cannot exceed cap"},
        {{.fixing_lag = -1}, "Invalid value error: Loan fixing lag must be nonnegative"},
    };
    for (const auto& [settings, error] : cases)
        EXPECT_EQ(error_of(built(floating_terms(settings))), error);

    // The later changes accumulate on these terms: the cap still lacks an index when the repayment
    // is wrong, so repayment errors must be reported first.
    LoanContractTerms terms = floating_terms({.cap = 0.1});
    terms.market_index.reset();
    EXPECT_EQ(error_of(built(terms)), "coupon bounds and introductory periods require a floating market_index");
    // The name is recognised despite its capitals and surrounding blanks, since the complaint is
    // about the missing fraction and not the name.
    terms.repayment = " BALLOON ";
    EXPECT_EQ(error_of(built(terms)), "Balloon requires a balloon_fraction setting");
    terms.repayment = "annuity";
    EXPECT_EQ(error_of(built(terms)), "repayment must be French, Bullet, or Balloon");
}

}  // namespace
}  // namespace dravik
