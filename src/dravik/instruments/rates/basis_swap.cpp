/*
 * Builds a swap of two floating legs in one currency and with one notional. `build` needs actual
 * dates and checks its inputs before it describes both legs and has them generated over a common
 * frame, while `build_using` takes a market so that tenors can be given as well.
 */
#include "dravik/instruments/rates/basis_swap.hpp"

#include <utility>

#include "dravik/instruments/rates/swap_legs.hpp"
#include "dravik/instruments/required_inputs.hpp"

namespace dravik {

Result<BasisSwapTrade> MakeBasisSwap::build() const {
    DRAVIK_CHECK(check_dates_resolved("MakeBasisSwap", {start, maturity}));
    DRAVIK_CHECK(check_required({{"Notional", notional},
                                 {"Start date", start.date},
                                 {"Maturity date", maturity.date},
                                 {"Currency", currency},
                                 {"Pay market index", pay_index},
                                 {"Receive market index", receive_index},
                                 {"Identifier", identifier}}));
    // `PayShort` belongs to the first leg passed to `build_swap_legs`, so the paid leg must stay
    // first, which is also the order the trade promises.
    const SwapFrame frame{*start.date, *maturity.date, schedule, AssetClass::InterestRate, TradeSide::PayShort};
    const SwapLeg paid{*notional, *currency, pay_frequency.value_or(Frequency::Quarterly),
                       SwapLeg::Floating{*pay_index, pay_spread, pay_day_counter}};
    const SwapLeg received{*notional, *currency, receive_frequency.value_or(Frequency::Quarterly),
                           SwapLeg::Floating{*receive_index, receive_spread, receive_day_counter}};
    DRAVIK_TRY(auto legs, build_swap_legs(frame, paid, received));
    return BasisSwapTrade{*identifier, std::move(legs), *pay_index, *receive_index, *currency};
}

Result<BasisSwapTrade> MakeBasisSwap::build_using(const InstrumentMarket& market) const {
    return build_over_resolved_term(*this, market, schedule);
}

}  // namespace dravik
