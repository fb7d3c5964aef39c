#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <variant>

#include "dravik/instruments/bonds/fixed_rate_bond.hpp"
#include "dravik/instruments/bonds/fixed_rate_deposit.hpp"
#include "dravik/instruments/bonds/floating_rate_note.hpp"
#include "dravik/instruments/credit/credit_default_swap.hpp"
#include "dravik/instruments/equity/equity_european_option.hpp"
#include "dravik/instruments/equity/equity_forward.hpp"
#include "dravik/instruments/fx/fx_european_option.hpp"
#include "dravik/instruments/fx/fx_forward.hpp"
#include "dravik/instruments/loans/loan_trade.hpp"
#include "dravik/instruments/rates/basis_swap.hpp"
#include "dravik/instruments/rates/cap_floor.hpp"
#include "dravik/instruments/rates/caplet_floorlet.hpp"
#include "dravik/instruments/rates/cross_currency_swaps.hpp"
#include "dravik/instruments/rates/rate_futures.hpp"
#include "dravik/instruments/rates/swap.hpp"
#include "dravik/instruments/rates/swaption.hpp"

namespace dravik {

/// A variant with one `Holder` for each kind of contract that can be traded. Every kind has an `identifier` and a
/// static `kind` text.
template <template <class> class Holder>
using ForEachContract =
    std::variant<Holder<SwapTrade>, Holder<BasisSwapTrade>, Holder<FloatFloatCrossCurrencySwapTrade>,
                 Holder<FixFloatCrossCurrencySwapTrade>, Holder<FixedRateBond>, Holder<FixedRateDepositTrade>,
                 Holder<FloatingRateNoteTrade>, Holder<FxForwardTrade>, Holder<FxEuropeanOptionTrade>,
                 Holder<EquityEuropeanOptionTrade>, Holder<EquityForwardTrade>, Holder<CdsTrade>, Holder<CapFloorTrade>,
                 Holder<CapletFloorletTrade>, Holder<RateFuturesTrade>, Holder<EuropeanSwaptionTrade>,
                 Holder<LoanTrade>>;

/// Never null.
template <class Contract>
using SharedContract = std::shared_ptr<const Contract>;

using AnyContract = ForEachContract<SharedContract>;

/// A contract of any kind, with the notionals that it was written for: 1 for the kinds that are traded in units.
struct InstrumentContract {
    template <class Contract>
    InstrumentContract(Contract contract, double written_notional, std::optional<double> written_foreign_notional = {})
        : trade(std::make_shared<const Contract>(std::move(contract))),
          notional(written_notional),
          foreign_notional(written_foreign_notional) {}

    std::string_view kind() const;
    std::string_view identifier() const;

    AnyContract trade;
    double notional;
    /// Of a cross-currency swap's second leg.
    std::optional<double> foreign_notional;
};

}  // namespace dravik
