#include "dravik/bootstrap/calibration_entry.hpp"

#include <utility>

namespace dravik {
namespace {

/// What one unit of a cross-currency quote's foreign currency costs in its domestic one. A missing rate is left for
/// the pricing of the swap to report.
double domestic_notional(const QuoteDetails& details, const FxStore& fx) {
    if (!details.pay_currency || !details.receive_currency) return 1.0;
    return fx.exchange_rate(*details.receive_currency, *details.pay_currency).value_or(1.0);
}

}  // namespace

Result<CalibrationEntry> CalibrationEntry::from_quote(const Quote& quote, const MarketIndex& curve,
                                                      const BootstrapEnvironment& environment) {
    const std::string& identifier = quote.identifier();
    const QuoteLevel side = environment.quote_level;
    DRAVIK_TRY(const double quoted,
               during(quote.levels.level(side), "reading {} quote '{}' for curve {}", side, identifier, curve));
    const double fx_spot = domestic_notional(quote.details, environment.fx);
    DRAVIK_TRY(CalibrationInstrument built,
               during(CalibrationInstrument::from_quote(quote, environment.reference_date(), side, fx_spot),
                      "building calibration instrument '{}' for curve {}", identifier, curve));
    DRAVIK_TRY(const Date pillar,
               during(built.pillar_date(quote), "resolving pillar date for quote '{}' on curve {}", identifier, curve));
    return CalibrationEntry{identifier, std::move(built), quoted, pillar, quote.details.yield_day_counter};
}

}  // namespace dravik
