#pragma once

#include <string_view>

#include "addin/registry/stored_object.hpp"
#include "addin/xl/readers.hpp"
#include "dravik/pricers/pricer_registry.hpp"

// The library's pricers as a worksheet chooses them: by name, or by the kind of the trade.
namespace dravik::addin {

template <>
struct ObjectKind<PricerRegistry> {
    static constexpr std::string_view name = "Pricer";
};

/// Only the letters and digits of the name count. Every pricer requires a policy but that of rate futures, which
/// refuses one.
WorksheetResult<PricerRegistry> build_native_pricer(std::string_view name, SharedDiscountPolicy policy,
                                                    InputGrid settings = {});

/// How a pricer discounts when the user names no policy.
enum class ContextPolicy {
    /// Everything is collateralised in the context's base currency, at its base index.
    Collateral,
    /// The base index for flows in the base currency, and no curve for any other.
    FixedIncome,
    /// The pricer does not discount.
    None,
};

struct DefaultPricer {
    std::string_view name;
    ContextPolicy policy;
};

/// For a kind of trade such as "SwapTrade". Fails for swaptions, whose model the user must give.
WorksheetResult<DefaultPricer> default_pricer(std::string_view trade_kind);

}  // namespace dravik::addin
