/*
 * Chooses swap terms by index: SONIA, CORRA, SOFR and SOFRCompounded each override one field, and
 * other indices keep the member defaults.
 */
#include "dravik/indices/ois_conventions.hpp"

namespace dravik {

OisConventions OisConventions::defaults_for(const MarketIndex& index) {
    if (index == MarketIndex::SONIA) return {.settlement_days = 0};
    if (index == MarketIndex::CORRA) return {.settlement_days = 1};
    if (index == MarketIndex::SOFR || index == MarketIndex::SOFRCompounded) return {.payment_lag = 2};
    return {};
}

}  // namespace dravik
