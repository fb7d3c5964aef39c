/*
 * Creates a position on an instrument that is already in the registry. create_trade looks up the
 * contract and gives the registry a builder, take_position, which reads the side, the trade date
 * and the optional terms and then creates the position. The contract itself is only read; size,
 * anchor and settlement travel separately in PositionTerms. The instrument therefore has to exist
 * before its trade can be made.
 */
#include "addin/functions/instruments/construction.hpp"
#include "addin/functions/instruments/contract_terms.hpp"
#include "addin/functions/pricing/help_texts.hpp"
#include "addin/xl/contract_inputs.hpp"
#include "addin/xl/text_inputs.hpp"

namespace dravik::addin {
namespace {

// An empty result is a success that means no anchor was given; a half-filled pair is an error.
WorksheetResult<std::optional<BondPricingAnchor>> read_pricing_anchor(const Call& call) {
    const std::string_view name = call.optional_text("pricing_anchor").value_or("");
    const std::optional<double> value = call.optional_number("anchor_value");
    // Tests whether a value is present, not whether it is nonzero, so an anchor_value of 0 counts
    // as given. A blank name with 99.5 passes this line and is refused below, as is CleanPrice
    // without a value.
    if (trim(name).empty() && !value) return std::nullopt;

    const auto kind = enum_named<BondAnchorKind>(name);
    // OAS is a valid enumerator, so the name lookup alone would let it through; it is excluded by
    // hand. The !kind test must stay first because the next one dereferences kind.
    if (!kind || *kind == BondAnchorKind::OAS || !value)
        return refuse("supply pricing_anchor and anchor_value together: CleanPrice, DirtyPrice, or ZSpread");
    return BondPricingAnchor{*kind, *value};
}

// Blank terms stay empty, with no default filled in here, so that create_position can tell an
// omitted notional from one that was typed.
WorksheetResult<PositionTerms> read_position_terms(const Call& call) {
    PositionTerms terms{.notional = call.optional_number("notional"),
                        .foreign_notional = call.optional_number("foreign_notional")};
    DRAVIK_TRY(terms.pricing_anchor, read_pricing_anchor(call));
    DRAVIK_TRY(terms.settlement_date, parse_unless_blank(call.optional_text("settlement_date"), parse_iso_date));
    DRAVIK_TRY(terms.spread_day_counter,
               parse_unless_blank(call.optional_text("spread_day_counter"), parse_day_counter_input));
    return terms;
}

WorksheetResult<AnyPosition> take_position(const Call& call, const InstrumentContract& contract,
                                           const InstrumentMarket& market) {
    DRAVIK_TRY(const PositionTerms terms, read_position_terms(call));
    DRAVIK_TRY(const auto date, parse_unless_blank(call.text("trade_date"), parse_iso_date));
    DRAVIK_TRY(const auto tenor, parse_unless_blank(call.optional_text("trade_tenor"), parse_period_input));
    // Giving neither is allowed, unlike for the start and maturity of a loan.
    if (date && tenor) return refuse("supply trade_date or trade_tenor, not both");
    DRAVIK_TRY(const TradeSide side, parse_side_input(call.text("side")));

    if (date) return create_position(contract, *date, side, terms);
    // With no date and no tenor, days(0) stands in, which places the trade on the evaluation date.
    // The market is needed on this path alone, since a fixed date leaves nothing to resolve.
    return create_position_at_tenor(contract, market, tenor.value_or(days(0)), side, terms);
}

// The contract is fetched before the registry call because the kind of the new object depends on
// it. Side, dates and terms are read inside the builder, so mistakes in them surface when it runs.
// The lambda refers to locals and may not outlive this call.
Answer create_trade(const Call& call) {
    DRAVIK_TRY(const ConstructionContext context, read_construction_context(call));
    DRAVIK_TRY(const auto contract, call.registry().get<InstrumentContract>(call.text("instrument")));
    return call.registry().reuse_or_build(call.text("name"), position_kind(*contract),
                                          fingerprint_arguments(call, context),
                                          [&] { return take_position(call, *contract, *context.market); });
}

}  // namespace

// Spelled out in full, without instrument_constructor, since this function makes a position and
// not a contract. Its error text is the shared pricing_errors.
extern constexpr WorksheetFunction vj_trade_create{
    .name = "VJ.TRADE.CREATE",
    .internal_name = "vj_trade_create",
    .route = Route::Engine,
    .category = Category::Instruments,
    .body = create_trade,
    .description =
        "Creates a native position on an existing instrument; contract terms and pricing policy remain separate",
    .parameters =
        {takes::text("name"),
         takes::text("context", "Required context handle, whose evaluation date is the default trade date"),
         takes::text("instrument", "Instrument handle from a VJ.INSTRUMENT function; not a trade handle"),
         takes::text("trade_date"), takes::text("side"),
         takes::optional_number("notional",
                                "Optional nonnegative position notional, by default the contract's; counts units of a "
                                "contract that has none, by default 1; a loan keeps its own principal"),
         takes::optional_number("foreign_notional",
                                "Optional nonnegative notional of a cross-currency swap's foreign leg; blank keeps "
                                "that leg as contracted, even when notional resizes the domestic leg"),
         takes::optional_text("pricing_anchor",
                              "Exactly CleanPrice, DirtyPrice, or ZSpread; required with anchor_value for a fixed-rate "
                              "bond, and blank for any other instrument"),
         takes::optional_number("anchor_value",
                                "Bonds only: the price per 100 of principal, or the Z-spread as a decimal"),
         takes::optional_text("settlement_date",
                              "Bonds only: optional ISO date on which the anchored price applies; blank is the "
                              "evaluation date"),
         takes::optional_text("spread_day_counter",
                              "Bonds only: optional day-count convention of the spread; blank is the discount curve's"),
         takes::optional_text("trade_tenor",
                              "Optional execution tenor from the evaluation date, e.g. 0D or 1M; it needs \"\" in "
                              "trade_date, not an empty cell; \"\" without a tenor trades on the evaluation date")},
    .result =
        "Trade handle, whose type is the instrument's followed by Trade (CdsTrade for a credit default swap). Pass it "
        "to VJ.EVALUATE or VJ.PORTFOLIO.CREATE.",
    .errors = pricing_errors,
};

}  // namespace dravik::addin
