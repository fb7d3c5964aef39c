#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <variant>

#include "dravik/core/enum_names.hpp"
#include "dravik/core/result.hpp"
#include "dravik/instruments/cashflows/coupons.hpp"
#include "dravik/time/date.hpp"

namespace dravik {

enum class CashflowType : std::uint8_t {
    FixedRateCoupon,
    FloatingRateCoupon,
    OptionEmbeddedCoupon,
    Redemption,
    Disbursement,
    ConstantAmount,
    OptionEmbeddedCashflow,
    Interest,
    Capital,
};

constexpr auto names_of(CashflowType) {
    return names("FixedRateCoupon", "FloatingRateCoupon", "OptionEmbeddedCoupon", "Redemption", "Disbursement",
                 "ConstantAmount", "OptionEmbeddedCashflow", "Interest", "Capital");
}

template <CashflowType Type>
struct DatedAmount {
    double amount = 0.0;
    Date payment_date;
};

/// Principal paid back to whoever receives the leg.
using Redemption = DatedAmount<CashflowType::Redemption>;
/// Principal advanced by whoever receives the leg. Its amount is positive like a redemption's: pricers negate it.
using Disbursement = DatedAmount<CashflowType::Disbursement>;
using ConstantAmount = DatedAmount<CashflowType::ConstantAmount>;
/// Not linear in its amount, so no position can be sized from it.
using OptionEmbeddedCashflow = DatedAmount<CashflowType::OptionEmbeddedCashflow>;
using Interest = DatedAmount<CashflowType::Interest>;
using Capital = DatedAmount<CashflowType::Capital>;

/// The alternatives are in the order of `CashflowType`.
using Cashflow = std::variant<FixedRateCoupon, FloatingRateCoupon, OptionEmbeddedCoupon, Redemption, Disbursement,
                              ConstantAmount, OptionEmbeddedCashflow, Interest, Capital>;

inline CashflowType type_of(const Cashflow& cashflow) {
    return static_cast<CashflowType>(cashflow.index());
}

inline Date payment_date_of(const Cashflow& cashflow) {
    return std::visit([](const auto& flow) { return flow.payment_date; }, cashflow);
}

/// `as<Coupon>` finds any of the three coupons and `as<IndexedCoupon>` either that follows an index. Null otherwise.
template <class Kind>
const Kind* as(const Cashflow& cashflow) {
    const auto if_of_kind = []<class Flow>(const Flow& flow) -> const Kind* {
        if constexpr (std::derived_from<Flow, Kind>)
            return &flow;
        else
            return nullptr;
    };
    return std::visit(if_of_kind, cashflow);
}

/// With its notional or amount multiplied by the factor.
Result<Cashflow, std::string> scale_cashflow(Cashflow cashflow, double factor);

}  // namespace dravik
