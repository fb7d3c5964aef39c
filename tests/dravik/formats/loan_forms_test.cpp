/*
 * Checks the text written for loan settings and prepayment models; nothing is read back here. The
 * expected strings fix the key order as well as the names.
 */
#include "dravik/formats/loan_forms.hpp"

#include <gtest/gtest.h>

#include "dravik/core/json/to_text.hpp"

namespace dravik {
namespace {

TEST(LoanForms, WritesEverySettingWhetherOrNotItIsGiven) {
    // The initialiser names four settings, and the rest have to appear as null, not be left out.
    // The same holds inside the segments: the second gives just a rate, so its index and periods
    // are null.
    const LoanSettings settings{.prepayment = ConstantCpr{0.1},
                                .fixing_lag = 2,
                                .index_tenor = months(3),
                                .coupon_segments = {{{0.01, MarketIndex::SOFR, 6}, {0.05}}}};
    EXPECT_EQ(json::to_text(settings),
              R"({"balloon_fraction":null,"prepayment":{"Cpr":0.1},"credit_index":null,"recovery":null,)"
              R"("amortization_rate":null,"fixing_frequency":null,"fixing_lag":2,"index_tenor":"3M","calendar":null,)"
              R"("business_day_convention":null,"floor":null,"cap":null,"introductory_periods":null,)"
              R"("introductory_rate":null,"coupon_segments":[{"rate":0.01,"market_index":"SOFR","periods":6},)"
              R"({"rate":0.05,"market_index":null,"periods":null}]})");
}

TEST(LoanForms, NamesEachPrepaymentModel) {
    // One model of each shape: a bare name without data, a list of date and rate pairs directly
    // under the name, and an object with named fields.
    const std::vector<PrepaymentModel> models{NoPrepayment{}, CprCurve{{{Date::from_ymd(2026, 1, 1), 0.05}}},
                                              Refinancing{0.02, 4.0, 0.3}};
    EXPECT_EQ(json::to_text(models),
              R"(["None",{"CprCurve":[["2026-01-01",0.05]]},)"
              R"({"Refinancing":{"base_cpr":0.02,"incentive_multiplier":4.0,"maximum_cpr":0.3}}])");
}

}  // namespace
}  // namespace dravik
