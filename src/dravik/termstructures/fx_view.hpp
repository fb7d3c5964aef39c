#pragma once

#include <vector>

#include "dravik/ad/variables.hpp"
#include "dravik/termstructures/fx_store.hpp"
#include "dravik/termstructures/sensitivity.hpp"

namespace dravik {

/// To an FX store what a `CurveView` is to a curve.
class FxView {
public:
    explicit FxView(const FxStore& store) : store_(&store), rates_(store.rates().size()) {}

    Result<Real> exchange_rate(Currency from, Currency to) const;

    /// After the sweep: one entry for each stored pair, in the store's order, labelled as "EUR/USD".
    Result<> append_sensitivities(const Recording& recording, std::vector<Sensitivity>& sensitivities) const;

private:
    const FxStore* store_;
    Variables rates_;
};

}  // namespace dravik
