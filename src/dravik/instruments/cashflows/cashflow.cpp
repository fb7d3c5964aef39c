/*
 * Scales one cashflow to a position's size.
 */
#include "dravik/instruments/cashflows/cashflow.hpp"

#include "dravik/core/overloaded.hpp"

namespace dravik {

// `type_of` casts the variant's index to the enum. This compares only the counts, not the order.
static_assert(std::variant_size_v<Cashflow> == enum_names<CashflowType>.size());

Result<Cashflow, std::string> scale_cashflow(Cashflow cashflow, double factor) {
    // Tested first because the `DatedAmount` visitor below would otherwise accept and scale it.
    if (std::holds_alternative<OptionEmbeddedCashflow>(cashflow))
        return Failure<std::string>("position sizing does not support option-embedded cashflows");
    std::visit(Overloaded{
                   [factor](Coupon& coupon) { coupon.notional *= factor; },
                   [factor]<CashflowType Type>(DatedAmount<Type>& flow) { flow.amount *= factor; },
               },
               cashflow);
    return cashflow;
}

}  // namespace dravik
