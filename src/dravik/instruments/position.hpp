#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "dravik/core/result.hpp"
#include "dravik/instruments/bonds/bond_pricing_anchor.hpp"
#include "dravik/instruments/instrument_contract.hpp"
#include "dravik/instruments/trade_side.hpp"

namespace dravik {

/// What every position adds to its contract.
struct Holding {
    Date trade_date;
    TradeSide side = TradeSide::LongReceive;
    /// Not negative.
    double notional = 1.0;
    /// Of a cross-currency swap's second leg.
    std::optional<double> foreign_notional;

    double signed_notional() const { return sign_of(side) * notional; }
};

/// The legs of a swap, a deposit or a note already have the position's size and direction. Any other contract is held
/// as it was written, and its pricer applies the notional and the side.
template <class Contract>
struct Position : Holding {
    SharedContract<Contract> contract;
};

/// The leg has the position's size but is still received: the pricer applies the side.
template <>
struct Position<FixedRateBond> : Holding {
    SharedContract<FixedRateBond> contract;
    BondPricingAnchor pricing_anchor;
    /// When the anchored price applies; by default the evaluation date.
    std::optional<Date> settlement_date;
    /// By default the discount curve's.
    std::optional<DayCounter> spread_day_counter;
};

using FixedRateBondTrade = Position<FixedRateBond>;

using AnyPosition = ForEachContract<Position>;

const Holding& holding_of(const AnyPosition& position);
std::string_view identifier_of(const AnyPosition& position);

/// "SwapTrade", "FixedRateBondTrade", "CdsTrade": a constant.
std::string_view position_kind(const AnyPosition& position);
std::string_view position_kind(const InstrumentContract& contract);

struct PositionTerms {
    /// By default the contract's.
    std::optional<double> notional;
    std::optional<double> foreign_notional;
    /// These three are for bonds only, and a bond requires the anchor.
    std::optional<BondPricingAnchor> pricing_anchor;
    std::optional<Date> settlement_date;
    std::optional<DayCounter> spread_day_counter;
};

/// Shares the contract unless its legs change. A failure is the text for the user.
Result<AnyPosition, std::string> create_position(const InstrumentContract& contract, Date trade_date, TradeSide side,
                                                 const PositionTerms& terms = {});

/// Traded `tenor` after the evaluation date, in calendar days or months.
Result<AnyPosition, std::string> create_position_at_tenor(const InstrumentContract& contract,
                                                          const InstrumentMarket& market, Period tenor, TradeSide side,
                                                          const PositionTerms& terms = {});

}  // namespace dravik
