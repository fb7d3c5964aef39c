#pragma once

#include <optional>
#include <variant>

#include "dravik/instruments/bonds/fixed_rate_bond.hpp"
#include "dravik/instruments/bonds/fixed_rate_deposit.hpp"
#include "dravik/instruments/equity/equity_european_option.hpp"
#include "dravik/instruments/fx/fx_european_option.hpp"
#include "dravik/instruments/fx/fx_forward.hpp"
#include "dravik/instruments/rates/basis_swap.hpp"
#include "dravik/instruments/rates/cap_floor.hpp"
#include "dravik/instruments/rates/cross_currency_swaps.hpp"
#include "dravik/instruments/rates/overnight_index_swap.hpp"
#include "dravik/instruments/rates/rate_futures.hpp"
#include "dravik/instruments/rates/swaption.hpp"
#include "dravik/quotes/calibration_instrument_type.hpp"
#include "dravik/quotes/quote.hpp"

namespace dravik {

struct QuotedBond : FixedRateBond {
    BondCalibrationStrategy strategy{};
};

struct QuotedFxForward : FxForwardTrade {
    FxForwardCalibrationStrategy strategy{};
};

/// The contract that a quote gives the market level of, written on a notional of 1 at that level.
struct CalibrationInstrument {
    using Trade = std::variant<FixedRateDepositTrade, QuotedBond, OvernightIndexSwapTrade, SwapTrade, BasisSwapTrade,
                               RateFuturesTrade, QuotedFxForward, FixFloatCrossCurrencySwapTrade,
                               FloatFloatCrossCurrencySwapTrade, EquityEuropeanOptionTrade, FxEuropeanOptionTrade,
                               CapFloorTrade, CapletFloorletTrade, EuropeanSwaptionTrade>;

    /// Tenors count from the reference date. `fx_spot`, the price of a cross-currency swap's foreign currency in its
    /// domestic one, is the notional of the domestic leg. Fails for discount factors, zero rates and credit quotes.
    static Result<CalibrationInstrument> from_quote(const Quote& quote, Date reference_date, QuoteLevel side,
                                                    double fx_spot = 1.0);

    CalibrationInstrumentType kind() const;

    /// The last payment of a linear contract, and the last fixing or the expiry of an option.
    Result<Date> maturity_date() const;

    /// Where a curve puts the node that this instrument determines: at its maturity, unless it is an overnight-index
    /// swap, whose quote chooses.
    Result<Date> pillar_date(const Quote& quote) const;

    Trade trade;
};

}  // namespace dravik
