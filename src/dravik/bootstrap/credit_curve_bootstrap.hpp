#pragma once

#include "dravik/bootstrap/credit_curve_configuration.hpp"
#include "dravik/quotes/stored_quotes.hpp"
#include "dravik/termstructures/elements.hpp"

namespace dravik {

/// The survival curve under which every quoted CDS is worth zero. Its pillars are the spreads, in order of maturity:
/// it has no sensitivity to `discount_curve`, which is the curve of the configuration's discount index.
Result<CreditCurveElement> bootstrap_credit_curve(const CreditCurveConfiguration& configuration,
                                                  const StoredQuotes& quotes, QuoteLevel side,
                                                  const DiscountCurveElement& discount_curve);

}  // namespace dravik
