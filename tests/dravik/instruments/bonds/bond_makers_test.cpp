/*
 * Builds deposits, fixed rate bonds and floating rate notes from makers and inspects the resulting
 * legs. Shared templates fill a maker with valid terms, and each test then changes a few fields
 * before building. A maker can hold dates or tenors; leg_of builds both ways and demands equal
 * flows, so the tests that use it cover the two paths at once. The final test hands valid makers
 * to common checks that probe missing and unusable fields.
 */
#include <gtest/gtest.h>

#include "dravik/instruments/bonds/fixed_rate_bond.hpp"
#include "dravik/instruments/bonds/fixed_rate_deposit.hpp"
#include "dravik/instruments/bonds/floating_rate_note.hpp"
#include "tests/dravik/instruments/leg_text.hpp"
#include "tests/dravik/instruments/maker_checks.hpp"
#include "tests/dravik/time/dates.hpp"

namespace dravik {
namespace {

/// Eighteen months from a Saturday.
template <class Maker>
Maker with_term() {
    Maker maker{.identifier = "B", .currency = Currency::USD, .discount_index = StandardIndex::FedFunds};
    maker.notional = 200.0;
    maker.start = iso_date("2025-03-15");
    maker.maturity = iso_date("2026-09-15");
    return maker;
}

template <class Maker>
Maker at_fixed_rate() {
    Maker maker = with_term<Maker>();
    maker.rate = 0.05;
    maker.rate_definition = RateDefinition{DayCounter::Thirty360, Compounding::Compounded};
    return maker;
}

MakeFloatingRateNote note() {
    auto maker = with_term<MakeFloatingRateNote>();
    maker.forward_index = MarketIndex::TermSOFR3m;
    return maker;
}

/// Its leg, which must come out the same from tenors.
template <class Maker>
Leg leg_of(Maker maker) {
    // The dated leg is built before the fields are overwritten. The maker is a copy, so callers
    // keep their dates.
    const Leg leg = must(maker.build()).leg;
    // Tenors need a date to count from, which build_using takes from the market. The flows agree
    // because five days after the sample market's date is 15 March 2025.
    maker.start = days(5);
    maker.maturity = months(18);
    EXPECT_EQ(flows_of(must(maker.build_using(SampleMarket())).leg), flows_of(leg));
    EXPECT_TRUE(leg.asset_class == AssetClass::FixedIncome && leg.discount_index == StandardIndex::FedFunds);
    return leg;
}

TEST(BondMakers, ADepositPaysOnceAtSimpleInterest) {
    auto maker = at_fixed_rate<MakeFixedRateDeposit>();
    const Leg leg = leg_of(maker);
    EXPECT_EQ(flows_of(leg), (Flows{"Disbursement 200 2025-03-15", "Redemption 200 2026-09-15",
                                    "FixedRateCoupon 200 2025-03-15 2026-09-15"}));
    // Eighteen months under 30/360 are 1.5 years, so 200 * 0.05 * 1.5 = 15, although the rate
    // definition says Compounded.
    EXPECT_DOUBLE_EQ(all_of_kind<FixedRateCoupon>(leg)[0].amount(), 15.0);
    EXPECT_EQ(leg.side, TradeSide::LongReceive);
    maker.side = TradeSide::PayShort;
    EXPECT_EQ(leg_of(maker).side, TradeSide::PayShort);
}

TEST(BondMakers, ABondPaysSemiannuallyFromItsFirstCoupon) {
    auto maker = at_fixed_rate<MakeFixedRateBond>();
    const Leg leg = leg_of(maker);
    EXPECT_EQ(accrual_dates(leg), iso_dates("2025-03-15 09-15 2026-03-15 09-15"));
    // The last half year pays 200 * 0.05 * 0.5 = 5.
    EXPECT_DOUBLE_EQ(all_of_kind<FixedRateCoupon>(leg)[2].amount(), 5.0);

    // The first coupon counts from the start date, giving 15 May. Regular dates step back yearly
    // from maturity to 15 September 2025, which leaves a short stub between the two. Three periods
    // then mean three equal principal payments.
    maker.first_coupon = months(2);
    maker.payment_frequency = Frequency::Annual;
    maker.structure = LegStructure::EqualPrincipal;
    const Leg amortizing = must(maker.build_using(SampleMarket())).leg;
    EXPECT_EQ(accrual_dates(amortizing), iso_dates("2025-03-15 05-15 09-15 2026-09-15"));
    EXPECT_EQ(all_of_kind<Redemption>(amortizing).size(), 3u);
}

TEST(BondMakers, ANotePaysItsIndexQuarterly) {
    MakeFloatingRateNote maker = note();
    maker.spread = 0.01;
    const Leg leg = leg_of(maker);
    EXPECT_EQ(accrual_dates(leg), iso_dates("2025-03-15 06-15 09-15 12-15 2026-03-15 06-15 09-15"));
    // The index at 0.04 plus the spread of 0.01 earns 10 a year on 200, over the 92 days from 15
    // March to 15 June.
    EXPECT_DOUBLE_EQ(all_of_kind<FloatingRateCoupon>(leg)[0].amount(0.04), 10.0 * 92 / 360);
    EXPECT_EQ(leg.side, TradeSide::LongReceive);

    maker.side = TradeSide::PayShort;
    maker.first_coupon = months(9);
    // 15 March is a Saturday in 2025 and a Sunday in 2026, so those dates move to Monday the 17th
    // and the 16th. The rest stay on the 15th, since the schedule is laid out from unadjusted
    // dates and a shift does not carry over.
    maker.schedule = {CalendarId::WeekendsOnly, BusinessDayConvention::Following};
    const Leg adjusted = must(maker.build_using(SampleMarket())).leg;
    EXPECT_EQ(accrual_dates(adjusted), iso_dates("2025-03-17 12-15 2026-03-16 06-15 09-15"));
    EXPECT_EQ(adjusted.side, TradeSide::PayShort);
}

template <class M>
void expect_fixed_rate_checks(std::string_view name) {
    // The rows are in the order in which the fields are expected to be asked for, so reordering
    // checks in a maker means reordering them here. Member pointers let one list serve both
    // makers, which must name these fields alike.
    expect_required_in_order(at_fixed_rate<M>(), {{"Notional", &M::notional},
                                                  {"Start date", &M::start},
                                                  {"Maturity date", &M::maturity},
                                                  {"Rate", &M::rate},
                                                  {"Rate definition", &M::rate_definition},
                                                  {"Currency", &M::currency},
                                                  {"Identifier", &M::identifier}});
    expect_term_checks(at_fixed_rate<M>(), name);
}

TEST(BondMakers, RefuseMissingAndUnusableInputs) {
    expect_fixed_rate_checks<MakeFixedRateDeposit>("MakeFixedRateDeposit");
    expect_fixed_rate_checks<MakeFixedRateBond>("MakeFixedRateBond");
    expect_date_checks(at_fixed_rate<MakeFixedRateBond>(), "MakeFixedRateBond", &MakeFixedRateBond::first_coupon,
                       "first_coupon_date");

    using M = MakeFloatingRateNote;
    // The forward index takes the place of the rate fields but comes after the currency, so the
    // fixed rate list cannot be reused.
    expect_required_in_order(note(), {{"Notional", &M::notional},
                                      {"Start date", &M::start},
                                      {"Maturity date", &M::maturity},
                                      {"Currency", &M::currency},
                                      {"Forward index", &M::forward_index},
                                      {"Identifier", &M::identifier}});
    expect_term_checks(note(), "MakeFloatingRateNote");
    expect_date_checks(note(), "MakeFloatingRateNote", &M::first_coupon, "first_coupon_date");
}

}  // namespace
}  // namespace dravik
