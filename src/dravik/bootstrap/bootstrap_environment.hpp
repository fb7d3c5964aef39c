#pragma once

#include <map>

#include "dravik/core/result.hpp"
#include "dravik/indices/discount_policy.hpp"
#include "dravik/quotes/stored_quotes.hpp"
#include "dravik/termstructures/fixing_store.hpp"
#include "dravik/termstructures/fx_store.hpp"
#include "dravik/termstructures/yield_term_structure.hpp"

namespace dravik {

/// Which curve discounts a calibration instrument. Swaps and FX trades are collateralised in the base currency;
/// deposits and bonds are discounted on the curve that they name.
struct BootstrapDiscounting {
    MarketIndex base_index;
    Currency base_currency{};

    MarketIndex currency_discount_index(Currency currency) const;
    Result<MarketIndex> discount_index(const DiscountTarget& target) const;
};

/// What curves are built from. It borrows the stores, and their quotes' reference date is that of every curve.
struct BootstrapEnvironment {
    const StoredQuotes& quotes;
    QuoteLevel quote_level{};
    BootstrapDiscounting discounting;
    const FxStore& fx;
    const FixingStore& fixings;

    Date reference_date() const { return quotes.reference_date(); }
};

/// The finished curves that another is built on.
using ParentCurves = std::map<MarketIndex, SharedCurve>;

}  // namespace dravik
