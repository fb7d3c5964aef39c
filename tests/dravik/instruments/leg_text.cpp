/*
 * Turns a leg into text and dates that tests can compare at a glance. Flows keep the leg's own
 * order, so a test also fixes the order in which a builder emits them.
 */
#include "tests/dravik/instruments/leg_text.hpp"

#include "dravik/core/overloaded.hpp"

namespace dravik {

Flows flows_of(const Leg& leg) {
    // Coupons of different kinds share the first lambda through their base class; the template
    // takes the dated amounts.
    const Overloaded details{
        [](const Coupon& coupon) {
            // The payment date is printed only where it differs from the accrual end, which keeps
            // the usual line short.
            const bool is_delayed = coupon.payment_date != coupon.accrual_end;
            return formatted("{} {} {}{}", coupon.notional, coupon.accrual_start, coupon.accrual_end,
                             is_delayed ? formatted(" paid {}", coupon.payment_date) : "");
        },
        []<CashflowType Type>(const DatedAmount<Type>& flow) {
            return formatted("{} {}", flow.amount, flow.payment_date);
        },
    };
    Flows flows;
    for (const Cashflow& cashflow : leg.cashflows)
        flows.push_back(formatted("{} {}", type_of(cashflow), std::visit(details, cashflow)));
    return flows;
}

std::vector<Date> accrual_dates(const Leg& leg) {
    std::vector<Date> dates;
    for (const Coupon& coupon : all_of_kind<Coupon>(leg)) {
        // Only the first start is taken, so n coupons give n + 1 dates and a gap between coupons
        // would not show. A leg without coupons gives an empty list.
        if (dates.empty()) dates.push_back(coupon.accrual_start);
        dates.push_back(coupon.accrual_end);
    }
    return dates;
}

}  // namespace dravik
