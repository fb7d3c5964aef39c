/*
 * Turns a written contract into a position of a given size and direction. `create_position` checks
 * the terms that concern every kind, derives the scale factor from the written notional, and then
 * visits the contract with `Sizing`, whose overloads decide whether legs are rescaled, extra terms
 * are demanded or the contract is held unchanged. The remaining functions read a finished position
 * through the same kind of visit. Refusals travel back as plain text, not as the library's usual
 * error.
 */
#include "dravik/instruments/position.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <concepts>
#include <cstddef>
#include <memory>
#include <span>
#include <utility>

#include "dravik/core/error_text.hpp"
#include "dravik/core/one_of.hpp"

namespace dravik {
namespace {

template <class T>
using Sized = Result<T, std::string>;

Failure<std::string> refusal(std::string text) {
    return Failure<std::string>(std::move(text));
}

template <class Contract>
concept CrossCurrencySwap = OneOf<Contract, FixFloatCrossCurrencySwapTrade, FloatFloatCrossCurrencySwapTrade>;

// These contracts have a single notional, so one factor serves however many legs they hold.
template <class Contract>
concept SizedAsAWhole = OneOf<Contract, SwapTrade, BasisSwapTrade, FixedRateDepositTrade, FloatingRateNoteTrade>;

// The finiteness test comes first because infinity would pass the comparison and then spoil the
// scale factor.
bool is_size(double notional) {
    return std::isfinite(notional) && notional >= 0.0;
}

/// A contract without notional can be held only as it is.
std::optional<double> scale_factor(double wanted, double written) {
    // Wanting 250 of a contract written for 100 gives 2.5, and wanting 0 of it gives 0. With 0
    // written, only a wanted 0 succeeds, with factor 1, which avoids dividing by zero.
    if (written != 0.0) return wanted / written;
    return wanted == 0.0 ? std::optional(1.0) : std::nullopt;
}

template <class Contract>
Sized<SharedContract<Contract>> scaled(const SharedContract<Contract>& contract, TradeSide side, double first_factor,
                                       double second_factor) {
    // Received legs at factor 1 would come out as written, so the existing pointer is shared and
    // no copy is made.
    if (side == TradeSide::LongReceive && first_factor == 1.0 && second_factor == 1.0) return contract;
    Contract copy = *contract;
    // The span must view the copy, since its legs are overwritten in place while the original may
    // be shared with other positions.
    const std::span<Leg> legs = legs_of(copy);
    for (std::size_t i = 0; i < legs.size(); ++i) {
        DRAVIK_TRY(legs[i], scale_leg(std::move(legs[i]), i == 0 ? first_factor : second_factor, side));
    }
    return std::make_shared<const Contract>(std::move(copy));
}

/// Makes the position of each kind of contract, once the terms that concern all kinds have been checked.
struct Sizing {
    const InstrumentContract& written;
    const PositionTerms& terms;
    Holding holding;
    double factor;

    // The fallback for contracts that are not resized. The constrained templates and the plain
    // overloads below are better matches for their own kinds, so a new contract kind lands here
    // unless it is added to one of the concepts.
    template <class Contract>
    Sized<AnyPosition> operator()(const SharedContract<Contract>& contract) const {
        return Position<Contract>{holding, contract};
    }

    template <SizedAsAWhole Contract>
    Sized<AnyPosition> operator()(const SharedContract<Contract>& contract) const {
        DRAVIK_TRY(auto held, scaled(contract, holding.side, factor, factor));
        return Position<Contract>{holding, std::move(held)};
    }

    template <CrossCurrencySwap Contract>
    Sized<AnyPosition> operator()(const SharedContract<Contract>& contract) const {
        // The value is empty only if neither the terms nor the contract gave one.
        // `create_position` has refused a foreign notional for a contract without its own, so once
        // this test passes `written.foreign_notional` can be dereferenced too.
        if (!holding.foreign_notional) return refusal("foreign notional is required");
        if (!is_size(*holding.foreign_notional)) return refusal("foreign notional must be finite and nonnegative");
        const auto foreign_factor = scale_factor(*holding.foreign_notional, *written.foreign_notional);
        if (!foreign_factor) return refusal("cannot resize zero foreign principal");
        // The two legs scale independently: a swap written for 100 against 90 and wanted at 200
        // against 45 takes the factors 2 and 0.5.
        DRAVIK_TRY(auto held, scaled(contract, holding.side, factor, *foreign_factor));
        return Position<Contract>{holding, std::move(held)};
    }

    Sized<AnyPosition> operator()(const SharedContract<FixedRateBond>& bond) const {
        if (!terms.pricing_anchor) return refusal("bond positions require a pricing_anchor and anchor_value");
        DRAVIK_CHECK(with_error_text(validate_bond_pricing_anchor(*terms.pricing_anchor)));
        // The side is fixed here whatever the holding says, because applying it to the leg as well
        // as in the pricer would count it twice.
        DRAVIK_TRY(auto held, scaled(bond, TradeSide::LongReceive, factor, factor));
        return FixedRateBondTrade{holding, std::move(held), *terms.pricing_anchor, terms.settlement_date,
                                  terms.spread_day_counter};
    }

    Sized<AnyPosition> operator()(const SharedContract<LoanTrade>& loan) const {
        // An exact comparison suffices, since a position without a notional of its own inherits
        // the contract's. No tolerance is allowed for a notional that was computed separately.
        if (holding.notional != loan->notional)
            return refusal("Loan notional belongs to the instrument; create a loan with the desired principal");
        return Position<LoanTrade>{holding, loan};
    }
};

template <class Contract>
std::string_view position_kind_of(const SharedContract<Contract>&) {
    // The name is joined at compile time, as "BasisSwap" and "Trade" into "BasisSwapTrade". Static
    // storage keeps the returned view valid after the call.
    static constexpr std::string_view stem = std::same_as<Contract, CdsTrade> ? "Cds" : Contract::kind;
    static constexpr std::string_view suffix = "Trade";
    static constexpr auto letters = [] {
        std::array<char, stem.size() + suffix.size()> joined{};
        std::ranges::copy(suffix, std::ranges::copy(stem, joined.begin()).out);
        return joined;
    }();
    return {letters.data(), letters.size()};
}

}  // namespace

// The lambda takes the common base, so one signature binds to every alternative. The reference
// points into the given position and must not outlive it.
const Holding& holding_of(const AnyPosition& position) {
    return std::visit([](const Holding& holding) -> const Holding& { return holding; }, position);
}

// The view refers to the string inside the shared contract, so it lasts only while something still
// owns that contract.
std::string_view identifier_of(const AnyPosition& position) {
    return std::visit([](const auto& held) -> std::string_view { return held.contract->identifier; }, position);
}

std::string_view position_kind(const AnyPosition& position) {
    return std::visit([](const auto& held) { return position_kind_of(held.contract); }, position);
}

std::string_view position_kind(const InstrumentContract& contract) {
    return std::visit([](const auto& trade) { return position_kind_of(trade); }, contract.trade);
}

Result<AnyPosition, std::string> create_position(const InstrumentContract& contract, Date trade_date, TradeSide side,
                                                 const PositionTerms& terms) {
    // An explicit zero counts as given and is not replaced by the contract's notional.
    const double notional = terms.notional.value_or(contract.notional);
    if (!is_size(notional)) return refusal("position notional must be finite and nonnegative");
    if (terms.foreign_notional && !contract.foreign_notional)
        return refusal("foreign_notional requires a cross-currency swap");
    const bool has_bond_terms = terms.pricing_anchor || terms.settlement_date || terms.spread_day_counter;
    if (has_bond_terms && !std::holds_alternative<SharedContract<FixedRateBond>>(contract.trade))
        return refusal("pricing anchor, settlement date and spread day counter require a bond");
    const auto factor = scale_factor(notional, contract.notional);
    if (!factor) return refusal("cannot resize a zero-notional contract");

    // A foreign notional that is left out stays as written and does not follow the main one:
    // doubling only the latter gives the factors 2 and 1.
    const auto foreign_notional = terms.foreign_notional ? terms.foreign_notional : contract.foreign_notional;
    return std::visit(Sizing{contract, terms, {trade_date, side, notional, foreign_notional}, *factor}, contract.trade);
}

Result<AnyPosition, std::string> create_position_at_tenor(const InstrumentContract& contract,
                                                          const InstrumentMarket& market, Period tenor, TradeSide side,
                                                          const PositionTerms& terms) {
    // A date that cannot be reached ends the call here, before any of the position's terms are
    // examined.
    DRAVIK_TRY(const Date trade_date, with_error_text(market.evaluation_date().advance(tenor)));
    return create_position(contract, trade_date, side, terms);
}

}  // namespace dravik
