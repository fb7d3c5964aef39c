#pragma once

#include <string>
#include <vector>

#include "dravik/models/calibration_basket.hpp"
#include "dravik/termstructures/yield_term_structure.hpp"

namespace dravik {

/// The fit to one caplet or payer swaption, on a notional of 1.
struct HullWhiteCalibrationRow {
    std::string identifier;
    OptionTerm term;
    /// The curve's times of the expiry and of the last payment.
    double t;
    double big_t;
    double market_vol;
    double market_price;
    double model_price;
    /// The sigma that gives this price when it is constant from today to the expiry.
    double calibrated_sigma;
    double forward_rate;
    double effective_strike;
    /// The derivative of `calibrated_sigma` with respect to `market_vol`.
    double sigma_per_volatility;
};

/// Fits each member of the basket on its own, and lists them in order of expiry. A swaption is taken to pay annually
/// on unadjusted dates, and every instrument to accrue under the curve's day counter.
Result<std::vector<HullWhiteCalibrationRow>> calibrate_hull_white(double alpha, const YieldTermStructure& curve,
                                                                  const SelectedBasket& basket,
                                                                  const StoredQuotes& quotes, QuoteLevel level);

}  // namespace dravik
