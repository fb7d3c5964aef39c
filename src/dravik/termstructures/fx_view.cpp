/*
 * Evaluates store lookups on one variable for each stored pair, and later turns the recorded
 * derivatives into labelled sensitivities. Both match pairs by position, so the store must outlive
 * the view and gain no pairs meanwhile.
 */
#include "dravik/termstructures/fx_view.hpp"

namespace dravik {

Result<Real> FxView::exchange_rate(Currency from, Currency to) const {
    return rates_.evaluate([&](std::vector<Weight>* weights) { return store_->exchange_rate(from, to, weights); });
}

Result<> FxView::append_sensitivities(const Recording& recording, std::vector<Sensitivity>& sensitivities) const {
    DRAVIK_TRY(const std::vector<double> derivatives, rates_.derivatives(recording));
    for (std::size_t i = 0; i < derivatives.size(); ++i) {
        const FxRateRecord& pair = store_->rates()[i];
        sensitivities.push_back({formatted("{}/{}", pair.base, pair.quote), derivatives[i]});
    }
    return {};
}

}  // namespace dravik
