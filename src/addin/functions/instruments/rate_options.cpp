/*
 * Turns worksheet arguments into descriptions of three kinds of contract: a cap or floor, a single
 * caplet or floorlet, and a European swaption. Each worksheet function names its reader as the
 * argument of construct, and that instantiation is the function's body. The reader fills a Make
 * struct and stops at the first argument that is refused. Sizing is left to VJ.TRADE.CREATE, so
 * none of the three functions takes a notional.
 */
#include "addin/functions/instruments/construction.hpp"
#include "addin/functions/instruments/contract_terms.hpp"
#include "addin/xl/contract_inputs.hpp"
#include "addin/xl/text_inputs.hpp"

namespace dravik::addin {
namespace {

// The contract is written on a notional of 1.0 because the function has no argument for it. By the
// help of VJ.TRADE.CREATE, a trade that gives no notional keeps this 1.0.
WorksheetResult<MakeCapFloor> read_cap_floor(const Call& call) {
    MakeCapFloor cap{.notional = 1.0, .strike = call.number("strike")};
    DRAVIK_TRY(cap.market_index, parse_market_index_input(call.text("market_index")));
    DRAVIK_TRY(cap.currency, parse_currency_input(call.text("currency")));
    DRAVIK_TRY(cap.cap_floor_type, parse_cap_floor_type_input(call.text("cap_floor_type")));
    DRAVIK_TRY(cap.frequency, parse_frequency_input(call.text("frequency")));
    // Covers day_counter, compounding and rate_frequency, which is why those parameters are not
    // looked up by name here. rate_frequency is a different argument from the frequency read
    // above.
    DRAVIK_TRY(cap.rate_definition, read_rate_definition(call));
    // Fills the term of cap in place from the dates or tenors and yields no value of its own,
    // hence DRAVIK_CHECK and not DRAVIK_TRY.
    DRAVIK_CHECK(read_term_into(cap, call));
    return cap;
}

// Describes one period by four separate dates, where a cap has a term and a frequency. No rate
// definition is read, and the function accordingly has no day_counter or compounding parameter.
WorksheetResult<MakeCapletFloorlet> read_caplet_floorlet(const Call& call) {
    MakeCapletFloorlet caplet{.strike = Strike::absolute(call.number("strike"))};
    DRAVIK_TRY(caplet.market_index, parse_market_index_input(call.text("market_index")));
    DRAVIK_TRY(caplet.currency, parse_currency_input(call.text("currency")));
    DRAVIK_TRY(caplet.payoff_type, parse_caplet_floorlet_type_input(call.text("caplet_floorlet_type")));
    DRAVIK_TRY(caplet.accrual_start, read_date_field(call, "accrual_start", "start_tenor"));
    // The accrual end pairs with the parameter named plain tenor, the start with start_tenor. The
    // names are strings, so a mix-up would compile and move the period.
    DRAVIK_TRY(caplet.accrual_end, read_date_field(call, "accrual_end", "tenor"));
    // By the parameter help, the fixing tenor counts from the accrual start and the payment tenor
    // from the accrual end: for a period from 10 March to 10 June, -2D goes back from 10 March and
    // 2D forward from 10 June.
    DRAVIK_TRY(caplet.fixing, read_date_field(call, "fixing_date", "fixing_tenor"));
    DRAVIK_TRY(caplet.payment, read_date_field(call, "payment_date", "payment_tenor"));
    return caplet;
}

WorksheetResult<MakeSwaption> read_swaption(const Call& call) {
    // Needs the exact name, so payer in lower case is refused. This comes first because the
    // initialiser below dereferences the result.
    const auto type = enum_named<SwaptionType>(call.text("swaption_type"));
    if (!type) return refuse("swaption_type must be Payer or Receiver");

    MakeSwaption swaption{.notional = 1.0, .strike = call.number("strike"), .swaption_type = *type};
    DRAVIK_TRY(swaption.currency, parse_currency_input(call.text("currency")));
    DRAVIK_TRY(swaption.market_index, parse_market_index_input(call.text("market_index")));
    DRAVIK_TRY(swaption.rate_definition, read_rate_definition(call));
    DRAVIK_TRY(swaption.fixed_leg_frequency, parse_frequency_input(call.text("fixed_leg_frequency")));
    DRAVIK_TRY(swaption.floating_leg_frequency, parse_frequency_input(call.text("floating_leg_frequency")));
    // Empty text skips the parse and leaves schedule.calendar untouched, which the parameter help
    // defines as the market index's own calendar. Any other text must parse, or the swaption is
    // refused.
    if (const std::string& calendar = call.text("calendar"); !calendar.empty()) {
        DRAVIK_TRY(swaption.schedule.calendar, Calendar::parse(calendar));
    }
    DRAVIK_TRY(swaption.maturity, read_date_field(call, "maturity_date", "tenor"));
    DRAVIK_TRY(swaption.expiry, read_date_field(call, "expiry_date", "expiry_tenor"));
    return swaption;
}

}  // namespace

// instrument_constructor takes a shorter descriptor than the loan functions use: route, category,
// result and error texts are not given here.
extern constexpr WorksheetFunction vj_instrument_cap_floor = instrument_constructor({
    .name = "VJ.INSTRUMENT.CAP.FLOOR",
    .internal_name = "vj_instrument_cap_floor",
    .body = construct<read_cap_floor>,
    .description = "Creates a native CapFloor contract; use VJ.TRADE.CREATE for a position",
    .parameters = {takes::text("name"), takes::construction_context, takes::text("start_date"),
                   takes::text("maturity_date"), takes::text("market_index"), takes::text("currency"),
                   takes::number("strike"), takes::text("cap_floor_type", "Required Cap or Floor"),
                   takes::text("frequency"), takes::text("day_counter"), takes::text("compounding"),
                   takes::text("rate_frequency"), takes::optional_text("start_tenor"), takes::optional_text("tenor")},
});

// The optional tenors stand at the end, away from the dates they replace, so a formula with a
// fixing_tenor still has to pass something in the fixing_date position.
extern constexpr WorksheetFunction vj_instrument_caplet_floorlet = instrument_constructor({
    .name = "VJ.INSTRUMENT.CAPLET.FLOORLET",
    .internal_name = "vj_instrument_caplet_floorlet",
    .body = construct<read_caplet_floorlet>,
    .description = "Creates a native CapletFloorlet contract; use VJ.TRADE.CREATE for a position",
    .parameters =
        {takes::text("name"), takes::construction_context, takes::text("fixing_date"), takes::text("accrual_start"),
         takes::text("accrual_end"), takes::text("payment_date"), takes::text("market_index"), takes::text("currency"),
         takes::number("strike"), takes::text("caplet_floorlet_type", "Required Caplet or Floorlet"),
         takes::optional_text("start_tenor"), takes::optional_text("tenor"),
         takes::optional_text(
             "fixing_tenor",
             "Optional fixing tenor from the accrual start, e.g. -2D; it needs \"\" in fixing_date, not an empty cell"),
         takes::optional_text(
             "payment_tenor",
             "Optional payment tenor from the accrual end, e.g. 2D; it needs \"\" in payment_date, not an empty cell")},
});

// There is no start date argument: the underlying swap is placed by the expiry and the maturity
// alone.
extern constexpr WorksheetFunction vj_instrument_european_swaption = instrument_constructor({
    .name = "VJ.INSTRUMENT.EUROPEAN.SWAPTION",
    .internal_name = "vj_instrument_european_swaption",
    .body = construct<read_swaption>,
    .description = "Creates a native EuropeanSwaption contract; use VJ.TRADE.CREATE for a position",
    .parameters = {takes::text("name"), takes::construction_context, takes::text("expiry_date"),
                   takes::text("maturity_date"), takes::text("currency"), takes::text("market_index"),
                   takes::number("strike"),
                   takes::text("swaption_type", "Exactly Payer or Receiver, of the fixed rate; case matters"),
                   takes::text("day_counter"), takes::text("compounding"), takes::text("rate_frequency"),
                   takes::text("fixed_leg_frequency"), takes::text("floating_leg_frequency"),
                   takes::text("calendar",
                               "Canonical calendar of the expiry and the underlying swap, e.g. TARGET; \"\" takes the "
                               "market index's own"),
                   takes::optional_text("tenor"), takes::optional_text("expiry_tenor")},
});

}  // namespace dravik::addin
