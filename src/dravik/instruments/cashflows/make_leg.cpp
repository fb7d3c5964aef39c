/*
 * Builds a leg in two stages. MakeLeg::build checks the inputs that every structure needs and
 * fills in the descriptive fields, then add_flows picks the builder for the structure:
 * coupon-bearing, principal-only or custom. Each builder checks its own further inputs, appends
 * the cash flows in the order promised by LegStructure, and sets the first and last payment dates.
 * A failure at any step ends the build, so a half-filled leg is not returned.
 */
#include "dravik/instruments/cashflows/make_leg.hpp"

#include <algorithm>
#include <cmath>
#include <span>
#include <utility>
#include <vector>

#include "dravik/instruments/cashflows/principal_schedule.hpp"
#include "dravik/instruments/required_inputs.hpp"

namespace dravik {
namespace {

// An absolute bound in the units of the amounts, so it does not widen with the notional.
constexpr double principal_tolerance = 1e-6;

bool has_strikes(const MakeLeg& maker) {
    return maker.floorlet_strike || maker.caplet_strike;
}

// Refusing a floating rate with equal payments matters later too: add_coupon_flows dereferences
// the fixed rate for that structure.
Result<> check_coupon_kind(const MakeLeg& maker) {
    DRAVIK_CHECK(check_required({{"Rate type", maker.rate_type}}));
    if (maker.rate_type == LegRateType::Fixed && has_strikes(maker))
        return fail::invalid_value("Caplet and floorlet strikes should not be set for fixed rate leg");
    if (maker.rate_type == LegRateType::Floating && maker.structure == LegStructure::EqualPayments)
        return fail::invalid_value("Equal payments structure is not compatible with floating rate leg");
    return {};
}

/// Never empty.
Result<std::vector<Date>> schedule_dates(const MakeLeg& maker) {
    DRAVIK_CHECK(check_required({{"Start date", maker.start.date}, {"End date", maker.end.date}}));
    const auto default_rule =
        maker.structure == LegStructure::Bullet ? DateGenerationRule::Forward : DateGenerationRule::Backward;
    // The frequency can be dereferenced because build has already required it.
    DRAVIK_TRY(MakeSchedule settings,
               maker.schedule.between(*maker.start.date, *maker.end.date, *maker.payment_frequency, default_rule));

    // Principal flows use just the first and last dates of the schedule, so a first coupon date is
    // ignored for this structure.
    if (maker.structure == LegStructure::PrincipalOnly) {
        settings.end_of_month = false;
    } else if (maker.first_coupon.date) {
        if (maker.first_coupon.date <= maker.start.date)
            return fail::invalid_value("First coupon date must be after start date");
        settings.first_date = maker.first_coupon.date;
    }
    DRAVIK_TRY(Schedule schedule, settings.build());
    // The dates are a member of a local variable, which a plain return would copy rather than
    // move.
    return std::move(schedule.dates);
}

Result<CouponDefinition::Rate> coupon_rate(const MakeLeg& maker) {
    if (maker.rate_type == LegRateType::Fixed) {
        DRAVIK_CHECK(check_required({{"Rate", maker.fixed_rate}}));
        return *maker.fixed_rate;
    }
    DRAVIK_CHECK(check_required({{"Spread", maker.spread}, {"Forward Market Index", maker.forward_index}}));
    FloatingRate rate{
        .market_index = *maker.forward_index, .spread = *maker.spread, .day_counter = maker.floating_day_counter};
    // One strike is enough to set the bounded payoff; the other is then passed on empty.
    if (has_strikes(maker)) rate.payoff = CouponFormula::bounded_index(maker.floorlet_strike, maker.caplet_strike);
    return rate;
}

// The dates must not be empty, as both ends are read. Both flows carry the same signed notional,
// and their type tells advance from repayment.
void add_principal_exchange(Leg& leg, double notional, std::span<const Date> dates) {
    leg.cashflows.emplace_back(Disbursement{notional, dates.front()});
    leg.cashflows.emplace_back(Redemption{notional, dates.back()});
}

void add_bullet_flows(Leg& leg, double notional, const CouponDefinition& coupons, std::span<const Date> dates) {
    // Five dates make four coupons and two principal flows, so six entries.
    leg.cashflows.reserve(dates.size() + 1);
    add_principal_exchange(leg, notional, dates);
    for (std::size_t i = 1; i < dates.size(); ++i)
        leg.cashflows.push_back(coupons.coupon({notional, dates[i - 1], dates[i], dates[i]}));
}

// Needs at least one principal period and exactly one more date than periods, since period i runs
// from dates[i] to dates[i + 1].
void add_amortizing_flows(Leg& leg, std::span<const PrincipalPeriod> principal, const CouponDefinition& coupons,
                          std::span<const Date> dates) {
    leg.cashflows.reserve(2 * principal.size() + 1);
    leg.cashflows.emplace_back(Disbursement{principal.front().outstanding, dates.front()});
    for (std::size_t i = 0; i < principal.size(); ++i)
        leg.cashflows.push_back(coupons.coupon({principal[i].outstanding, dates[i], dates[i + 1], dates[i + 1]}));
    // A second loop keeps the redemptions after all the coupons. Two periods give the
    // disbursement, coupon 1, coupon 2, redemption 1, redemption 2.
    for (std::size_t i = 0; i < principal.size(); ++i)
        leg.cashflows.emplace_back(Redemption{principal[i].repayment, dates[i + 1]});
}

Result<> add_coupon_flows(Leg& leg, const MakeLeg& maker) {
    DRAVIK_CHECK(check_coupon_kind(maker));
    DRAVIK_TRY(const std::vector<Date> dates, schedule_dates(maker));
    DRAVIK_CHECK(check_required({{"Notional", maker.notional}}));
    DRAVIK_TRY(CouponDefinition::Rate rate, coupon_rate(maker));
    // Must come before the schedules are built: a single date would make zero periods, and the
    // amortizing builder reads the first one.
    if (dates.size() < 2) return fail::invalid_value("Dates must have at least two elements");
    DRAVIK_TRY(const CouponDefinition coupons, CouponDefinition::make(std::move(rate)));

    if (maker.structure == LegStructure::Bullet) {
        add_bullet_flows(leg, *maker.notional, coupons, dates);
    } else if (maker.structure == LegStructure::EqualPrincipal) {
        add_amortizing_flows(leg, equal_principal_schedule(*maker.notional, dates.size() - 1), coupons, dates);
    } else {
        DRAVIK_TRY(const auto principal, equal_payment_schedule(*maker.notional, *maker.fixed_rate, dates));
        add_amortizing_flows(leg, principal, coupons, dates);
    }
    leg.describe_coupons(coupons);
    // The first coupon is paid at the end of the first period; the disbursement on dates[0] does
    // not count.
    leg.first_payment_date = dates[1];
    leg.last_payment_date = dates.back();
    return {};
}

Result<> add_principal_only_flows(Leg& leg, const MakeLeg& maker) {
    DRAVIK_TRY(const std::vector<Date> dates, schedule_dates(maker));
    DRAVIK_CHECK(check_required({{"Notional", maker.notional}}));
    add_principal_exchange(leg, *maker.notional, dates);
    leg.first_payment_date = dates.front();
    leg.last_payment_date = dates.back();
    return {};
}

/// Returns their total.
template <class Flow>
double add_dated_amounts(Leg& leg, const std::map<Date, double>& amounts) {
    double total = 0.0;
    for (const auto& [date, amount] : amounts) {
        leg.cashflows.emplace_back(Flow{amount, date});
        total += amount;
    }
    return total;
}

Result<> add_custom_flows(Leg& leg, const MakeLeg& maker) {
    DRAVIK_CHECK(check_required({{"Disbursements", maker.disbursements}, {"Redemptions", maker.redemptions}}));
    const double advanced = add_dated_amounts<Disbursement>(leg, *maker.disbursements);
    const double repaid = add_dated_amounts<Redemption>(leg, *maker.redemptions);
    // Magnitudes are compared, so redemptions may be entered with either sign: 100 advanced
    // balances 60 and 40 repaid, and also -60 and -40.
    const bool balances = std::abs(std::abs(advanced) - std::abs(repaid)) <= principal_tolerance;
    if (!balances) return fail::invalid_value("Notional and redemption must be equal");
    // Two empty maps balance at zero. The leg then stays without flows and keeps its default
    // payment dates, as there is no element to take them from.
    if (leg.cashflows.empty()) return {};

    // The flows are sorted only within each kind, so the ends of the list are not enough. With
    // disbursements in January and July and a redemption in March, the last payment is July's,
    // though it stands second.
    const auto [first, last] = std::ranges::minmax_element(leg.cashflows, {}, payment_date_of);
    leg.first_payment_date = payment_date_of(*first);
    leg.last_payment_date = payment_date_of(*last);
    return {};
}

Result<> add_flows(Leg& leg, const MakeLeg& maker) {
    if (maker.structure == LegStructure::PrincipalOnly) return add_principal_only_flows(leg, maker);
    if (maker.structure == LegStructure::Custom) return add_custom_flows(leg, maker);
    return add_coupon_flows(leg, maker);
}

}  // namespace

Result<Leg> MakeLeg::build() const {
    DRAVIK_CHECK(check_dates_resolved("MakeLeg", {start, end, first_coupon}));
    // Start, end, notional and rate type are left to the builders, because a custom leg needs none
    // of them. The payment frequency is required of every structure, even one that lays out no
    // schedule.
    DRAVIK_CHECK(check_required(
        {{"Structure", structure}, {"Payment frequency", payment_frequency}, {"Side", side}, {"Currency", currency}}));
    Leg leg{.discount_index = discount_index,
            .leg_index = leg_index,
            .side = *side,
            .asset_class = asset_class,
            .currency = *currency};
    DRAVIK_CHECK(add_flows(leg, *this));
    return leg;
}

}  // namespace dravik
