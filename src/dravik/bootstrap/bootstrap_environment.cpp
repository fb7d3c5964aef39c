/*
 * Chooses the discount curve of a calibration instrument by asset class: fixed income goes through
 * its own policy, rates and FX go by currency, and other classes fail.
 */
#include "dravik/bootstrap/bootstrap_environment.hpp"

namespace dravik {

MarketIndex BootstrapDiscounting::currency_discount_index(Currency currency) const {
    // Only a currency other than the base needs a collateral index.
    return currency == base_currency ? base_index : MarketIndex::collateral(currency, base_currency);
}

Result<MarketIndex> BootstrapDiscounting::discount_index(const DiscountTarget& target) const {
    switch (target.asset_class) {
        case AssetClass::FixedIncome: return FixedIncomeDiscountPolicy({}, true).discount_index(target);
        case AssetClass::InterestRate:
        case AssetClass::Fx: return currency_discount_index(target.currency);
        default: return fail::invalid_value("Unsupported asset class for discounting: {}", target.asset_class);
    }
}

}  // namespace dravik
