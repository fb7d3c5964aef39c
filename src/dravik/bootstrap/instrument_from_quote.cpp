/*
 * Turns one market quote into the trade it stands for, dated from a reference date. `from_quote`
 * reads the level on the wanted side and bundles it with the quote's details, and
 * `trade_from_quote` hands the bundle to the builder for its instrument type. A builder checks the
 * fields it needs, derives the dates, fills in conventions that the quote leaves open, and passes
 * any error up. The builders share no state, and each gives the level its own meaning or leaves it
 * out of the trade.
 */
#include <utility>

#include "dravik/bootstrap/calibration_instrument.hpp"
#include "dravik/indices/rate_index.hpp"
#include "dravik/instruments/required_inputs.hpp"
#include "dravik/quotes/ois_quote.hpp"
#include "dravik/time/imm.hpp"

namespace dravik {
namespace {

using Trade = CalibrationInstrument::Trade;

/// A quote as read on one side and one date.
struct QuoteTerms : QuoteDetails {
    // A fixed rate for deposits and swaps, a spread for basis swaps, a price for futures, and a
    // price or points for FX forwards. Bonds, equity and FX options and caplets are built without
    // it.
    double level;
    Date reference_date;
    // Read by the two cross-currency builders only, as the domestic notional against 1 unit of
    // foreign currency.
    double fx_spot;
};

// Replaces the day counter alone, so compounding and frequency stay those of the definition passed
// in.
RateDefinition counted_by(RateDefinition definition, std::optional<DayCounter> day_counter) {
    if (day_counter) definition.day_counter = *day_counter;
    return definition;
}

// The index's own rate definition, with the quote's day counter on top if it has one.
Result<RateDefinition> index_rate_definition(const MarketIndex& market_index, std::optional<DayCounter> day_counter) {
    DRAVIK_TRY(const RateIndex index, market_index.rate_index());
    return counted_by(index.rate_definition(), day_counter);
}

/// An offset from the forward is taken as it stands: no forward is known here.
double strike_rate(const QuoteTerms& quote) {
    // A quote with no strike and a level of 0.03 gives 0.03, and one with a strike value of 0.025
    // gives 0.025 whatever its level.
    return quote.strike ? quote.strike->value : quote.level;
}

Result<Trade> deposit_from_quote(const QuoteTerms& quote) {
    // The check has to come before the dereferences below, since reading an empty optional is
    // undefined behaviour. The same holds in every builder here, so a newly dereferenced field
    // also needs its line in the check.
    DRAVIK_CHECK(check_required({{"Currency on deposit quote", quote.currency},
                                 {"Tenor on deposit quote", quote.tenor},
                                 {"Market index on deposit quote", quote.market_index}}));
    // The tenor counts from the reference date itself, with no settlement lag and no calendar.
    DRAVIK_TRY(const Date maturity, quote.reference_date.advance(*quote.tenor));
    DRAVIK_TRY(const RateDefinition definition, index_rate_definition(*quote.market_index, quote.day_counter));
    // A deposit is discounted on the curve of its own index, which makes that curve the one it
    // helps to calibrate. The notional of 1 puts its value per unit.
    const MakeFixedRateDeposit maker{
        .identifier = quote.identifier,
        .currency = quote.currency,
        .discount_index = quote.market_index,
        .notional = 1.0,
        .rate = quote.level,
        .rate_definition = definition,
        .start = quote.reference_date,
        .maturity = maturity,
    };
    return maker.build();
}

// The coupon comes from `coupon_rate` and not from the level, which the resulting trade does not
// hold.
Result<Trade> fixed_rate_bond_from_quote(const QuoteTerms& quote) {
    DRAVIK_CHECK(check_required({{"Currency on fixed rate bond quote", quote.currency},
                                 {"Tenor on fixed rate bond quote", quote.tenor},
                                 {"Market index on fixed rate bond quote", quote.market_index},
                                 {"Coupon rate on fixed-rate bond quote", quote.coupon_rate}}));
    DRAVIK_TRY(const Date maturity, quote.reference_date.advance(*quote.tenor));
    // One frequency serves twice: as the compounding of the bond's rate and as its payment
    // schedule. A quarterly quote gets quarterly for both, and a quote without a frequency gets
    // semiannual for both.
    const Frequency frequency = quote.pay_leg_frequency.value_or(Frequency::Semiannual);
    const MakeFixedRateBond maker{
        .identifier = quote.identifier,
        .currency = quote.currency,
        .discount_index = quote.market_index,
        .notional = 1.0,
        .rate = quote.coupon_rate,
        .rate_definition =
            counted_by({DayCounter::ActualActual, Compounding::Compounded, frequency}, quote.day_counter),
        .start = quote.reference_date,
        .maturity = maturity,
        .payment_frequency = frequency,
    };
    // Not const, so that the bond can be moved into the `QuotedBond` below.
    DRAVIK_TRY(FixedRateBond bond, maker.build());
    return QuotedBond{std::move(bond), quote.bond_calibration_strategy.value_or(BondCalibrationStrategy::AnchorYield)};
}

// Pays `market_index` plus the quoted level and receives `secondary_market_index` with no spread
// set. A level of 0.001 is therefore 0.001 on top of the pay leg, and swapping the two indices
// would flip the sign of the quote's meaning.
Result<Trade> basis_swap_from_quote(const QuoteTerms& quote) {
    DRAVIK_CHECK(check_required({{"Currency on basis swap quote", quote.currency},
                                 {"Tenor on basis swap quote", quote.tenor},
                                 {"Secondary market index on basis swap quote", quote.secondary_market_index},
                                 {"Market index on basis swap quote", quote.market_index}}));
    DRAVIK_TRY(const Date maturity, quote.reference_date.advance(*quote.tenor));
    // Frequencies and day counters are handed over still optional, so a field that the quote
    // leaves out reaches the maker unset.
    const MakeBasisSwap maker{
        .identifier = quote.identifier,
        .currency = quote.currency,
        .notional = 1.0,
        .start = quote.reference_date,
        .maturity = maturity,
        .pay_index = quote.market_index,
        .pay_spread = quote.level,
        .pay_frequency = quote.pay_leg_frequency,
        .pay_day_counter = quote.pay_day_counter,
        .receive_index = quote.secondary_market_index,
        .receive_frequency = quote.receive_leg_frequency,
        .receive_day_counter = quote.receive_day_counter,
    };
    return maker.build();
}

// Passes on the tenor and the optional maturity date side by side instead of working out an end
// date here. The tenor is required even when the quote has a maturity.
Result<Trade> ois_from_quote(const QuoteTerms& quote) {
    DRAVIK_CHECK(check_required({{"Currency on OIS quote", quote.currency},
                                 {"Tenor on OIS quote", quote.tenor},
                                 {"Market index on OIS quote", quote.market_index}}));
    DRAVIK_TRY(const RateIndex index, quote.market_index->rate_index());
    // Safe to compare directly, as the currency is known to be set by now. A mismatch is refused
    // instead of letting one of the two win.
    if (index.currency() != quote.currency) return fail::invalid_value("OIS currency does not match its index");
    // Not const, so that the conventions can be moved into the maker.
    DRAVIK_TRY(OisConventions conventions, parse_ois_quote(quote));
    const MakeOvernightIndexSwap maker{
        .identifier = quote.identifier,
        .market_index = *quote.market_index,
        .reference_date = quote.reference_date,
        .tenor = *quote.tenor,
        .rate = quote.level,
        .maturity_date = quote.maturity,
        .conventions = std::move(conventions),
    };
    return maker.build();
}

// The date on which a swap traded on `trade_date` starts.
Result<Date> settlement_date(Date trade_date, std::int32_t settlement_days, const Calendar& calendar) {
    using enum BusinessDayConvention;
    // Zero is allowed and means settlement on the trade date, or on the next business day if that
    // is a holiday.
    if (settlement_days < 0) return fail::invalid_value("Swap settlement days must be nonnegative");
    // Counts the settlement days on the calendar, and the adjustment after it makes sure of a
    // business day even when there are zero days to advance by. A Saturday trade with zero days
    // settles on Monday where weekends are holidays and Monday is not.
    DRAVIK_TRY(const Date settled, calendar.advance(trade_date, days(settlement_days), Following));
    return calendar.adjust(settled, Following);
}

// Unlike the other swap builders here, this one fills each open convention from the index's
// standard for the tenor, and starts the trade after a settlement lag.
Result<Trade> swap_from_quote(const QuoteTerms& quote) {
    DRAVIK_CHECK(check_required({{"Currency on swap quote", quote.currency},
                                 {"Tenor on swap quote", quote.tenor},
                                 {"Market index on swap quote", quote.market_index}}));
    DRAVIK_TRY(const RateIndex index, quote.market_index->rate_index());
    if (index.currency() != quote.currency) return fail::invalid_value("Swap currency does not match its index");
    // The standard depends on the tenor, so the tenor matters even if the quote fixes its own
    // maturity.
    const SwapConventions standard = index.swap_conventions(*quote.tenor);
    const Calendar calendar = index.fixing_calendar();
    const std::int32_t settlement_days = quote.settlement_days.value_or(standard.settlement_days);
    DRAVIK_TRY(const Date start, settlement_date(quote.reference_date, settlement_days, calendar));
    // An explicit maturity wins. Otherwise the tenor counts from the start and not from the
    // reference date: with two settlement days and no holidays, a 1Y swap quoted on the 3rd runs
    // from the 5th to the 5th of the same month a year later.
    DRAVIK_TRY(const Date maturity, quote.maturity ? *quote.maturity : start.advance(*quote.tenor));
    // Catches an explicit maturity that falls on or before settlement, which the lag can cause
    // even when it lies after the reference date.
    if (start >= maturity) return fail::invalid_value("Swap maturity must follow its settlement date");

    // The quote's pay leg is the fixed leg and its receive leg the floating one. Each has its own
    // day counter field, `fixed_day_counter` and `floating_day_counter`, and the general
    // `day_counter` is not read.
    const MakeSwap maker{
        .identifier = quote.identifier,
        .market_index = quote.market_index,
        .currency = quote.currency,
        .notional = 1.0,
        .fixed_rate = quote.level,
        .start = start,
        .maturity = maturity,
        .schedule = {.calendar = calendar, .termination_convention = standard.business_day_convention},
        .rate_definition = counted_by(standard.fixed_rate_definition, quote.fixed_day_counter),
        .fixed_leg_frequency = quote.pay_leg_frequency.value_or(standard.fixed_leg_frequency),
        .floating_leg_frequency = quote.receive_leg_frequency.value_or(standard.floating_leg_frequency),
        .floating_day_counter = quote.floating_day_counter.value_or(standard.floating_day_counter),
    };
    return maker.build();
}

// Calls and puts differ in `option_type` alone. The strike is required and has no fallback to the
// level, which the trade does not hold.
Result<Trade> equity_option_from_quote(const QuoteTerms& quote, OptionType option_type) {
    DRAVIK_CHECK(check_required({{"Strike on equity option quote", quote.strike},
                                 {"Tenor on equity option quote", quote.tenor},
                                 {"Currency on equity option quote", quote.currency},
                                 {"Market index on equity option quote", quote.market_index}}));
    DRAVIK_TRY(const Date expiry, quote.reference_date.advance(*quote.tenor));
    const MakeEquityEuropeanOption maker{
        .identifier = quote.identifier,
        .market_index = quote.market_index,
        .currency = quote.currency,
        .strike = quote.strike,
        .option_type = option_type,
        .expiry = expiry,
    };
    return maker.build();
}

// On these quotes `pay_currency` is the base currency and `receive_currency` the quote currency,
// so no separate `currency` is asked for.
Result<Trade> fx_option_from_quote(const QuoteTerms& quote, OptionType option_type) {
    DRAVIK_CHECK(check_required({{"Strike on FX option quote", quote.strike},
                                 {"Tenor on FX option quote", quote.tenor},
                                 {"Base currency on FX option quote", quote.pay_currency},
                                 {"Quote currency on FX option quote", quote.receive_currency}}));
    // The currencies of the trade are read back from this pair, so that they cannot disagree with
    // it.
    DRAVIK_TRY(const FxPair pair, FxPair::make(*quote.pay_currency, *quote.receive_currency));
    DRAVIK_TRY(const Date expiry, quote.reference_date.advance(*quote.tenor));
    const MakeFxEuropeanOption maker{
        .identifier = quote.identifier,
        .fx_pair = pair,
        .base_currency = pair.base,
        .quote_currency = pair.quote,
        .strike = quote.strike,
        .option_type = option_type,
        .expiry = expiry,
    };
    return maker.build();
}

// The domestic leg is in `pay_currency` and pays the quoted level as a fixed rate. The foreign leg
// is in `receive_currency` and floats on `market_index`.
Result<Trade> fix_float_xccy_from_quote(const QuoteTerms& quote) {
    DRAVIK_CHECK(check_required({{"Domestic currency on xccy swap quote", quote.pay_currency},
                                 {"Foreign currency on xccy swap quote", quote.receive_currency},
                                 {"Foreign market index on xccy swap quote", quote.market_index},
                                 {"Tenor on xccy swap quote", quote.tenor}}));
    DRAVIK_TRY(const Date maturity, quote.reference_date.advance(*quote.tenor));
    DRAVIK_TRY(const RateDefinition definition, index_rate_definition(*quote.market_index, quote.fixed_day_counter));
    // The notionals match at spot: with a spot of 1.25, 1.25 of domestic currency stands against 1
    // of foreign currency.
    const MakeFixFloatCrossCurrencySwap maker{
        .identifier = quote.identifier,
        .start = quote.reference_date,
        .maturity = maturity,
        .domestic = {.currency = quote.pay_currency,
                     .notional = quote.fx_spot,
                     .fixed_rate = quote.level,
                     .rate_definition = definition,
                     .frequency = quote.pay_leg_frequency},
        .foreign = {.currency = quote.receive_currency,
                    .notional = 1.0,
                    .index = quote.market_index,
                    .frequency = quote.receive_leg_frequency,
                    .day_counter = quote.floating_day_counter},
    };
    return maker.build();
}

// Here `market_index` belongs to the domestic leg and `secondary_market_index` to the foreign one,
// whereas the fixed-float builder reads the foreign index from `market_index`.
Result<Trade> float_float_xccy_from_quote(const QuoteTerms& quote) {
    DRAVIK_CHECK(check_required({{"Domestic currency on ff-xccy swap quote", quote.pay_currency},
                                 {"Foreign currency on ff-xccy swap quote", quote.receive_currency},
                                 {"Foreign market index on ff-xccy swap quote", quote.secondary_market_index},
                                 {"Tenor on ff-xccy swap quote", quote.tenor},
                                 {"Market index on ff-xccy swap quote", quote.market_index}}));
    DRAVIK_TRY(const Date maturity, quote.reference_date.advance(*quote.tenor));
    // The quoted level is the spread on the domestic leg, and the foreign leg has none set.
    // Notionals are set from spot as in the fixed-float builder.
    const MakeFloatFloatCrossCurrencySwap maker{
        .identifier = quote.identifier,
        .start = quote.reference_date,
        .maturity = maturity,
        .domestic = {.currency = quote.pay_currency,
                     .notional = quote.fx_spot,
                     .index = quote.market_index,
                     .spread = quote.level,
                     .frequency = quote.pay_leg_frequency,
                     .day_counter = quote.pay_day_counter},
        .foreign = {.currency = quote.receive_currency,
                    .notional = 1.0,
                    .index = quote.secondary_market_index,
                    .frequency = quote.receive_leg_frequency,
                    .day_counter = quote.receive_day_counter},
    };
    return maker.build();
}

// The strategy is required because it decides what the level means, and no default could be right
// for both readings.
Result<Trade> fx_forward_from_quote(const QuoteTerms& quote) {
    DRAVIK_CHECK(check_required({{"Base currency on FX forward quote", quote.pay_currency},
                                 {"Quote currency on FX forward quote", quote.receive_currency},
                                 {"Tenor on FX forward quote", quote.tenor},
                                 {"Calibration strategy on FX forward quote", quote.fx_forward_calibration_strategy}}));
    DRAVIK_TRY(const Date delivery, quote.reference_date.advance(*quote.tenor));
    const FxForwardCalibrationStrategy strategy = *quote.fx_forward_calibration_strategy;
    // Left without a price at first, as the strategy picks which of two fields the level goes
    // into.
    MakeFxForward maker{.identifier = quote.identifier,
                        .base_currency = quote.pay_currency,
                        .quote_currency = quote.receive_currency,
                        .delivery = delivery};
    // A level of 1.1 under `AnchorOutrightPrice` becomes the forward price. Under any other
    // strategy the level becomes forward points, so a strategy added later would be read as points
    // too.
    const bool is_outright = strategy == FxForwardCalibrationStrategy::AnchorOutrightPrice;
    (is_outright ? maker.forward_price : maker.forward_points) = quote.level;
    DRAVIK_TRY(FxForwardTrade forward, maker.build());
    return QuotedFxForward{std::move(forward), strategy};
}

// The accrual period comes from the contract code, and the quote's tenor plays no part.
Result<Trade> rate_futures_from_quote(const QuoteTerms& quote) {
    DRAVIK_CHECK(check_required({{"Contract code on futures quote", quote.contract_code}}));
    // An IMM code such as H5 gives only the last digit of its year, so the reference date is
    // needed to settle which year is meant.
    DRAVIK_TRY(const Date start, imm_date_from_code(*quote.contract_code, quote.reference_date));
    // The period runs up to the IMM date that follows the start.
    DRAVIK_TRY(const Date end, next_imm_date(start, true));
    DRAVIK_CHECK(check_required({{"Market index on futures quote", quote.market_index}}));
    DRAVIK_TRY(const RateDefinition definition, index_rate_definition(*quote.market_index, quote.day_counter));
    // The level goes in as a price and is not turned into a rate here.
    const MakeRateFutures maker{
        .identifier = quote.identifier,
        .market_index = quote.market_index,
        .futures_price = quote.level,
        .rate_definition = definition,
        .start = start,
        .end = end,
    };
    return maker.build();
}

// Builds the trade directly without a maker, so the required fields and the date steps are the
// only things checked here.
Result<Trade> caplet_floorlet_from_quote(const QuoteTerms& quote) {
    DRAVIK_CHECK(check_required({{"Option expiry on CapletFloorlet", quote.option_expiry},
                                 {"Index tenor on CapletFloorlet", quote.index_tenor},
                                 {"Market index on CapletFloorlet quote", quote.market_index},
                                 {"Currency on CapletFloorlet", quote.currency}}));
    // An expiry of 1Y and an index tenor of 3M give a caplet that fixes and starts accruing in 1Y,
    // and ends and pays in 1Y plus 3M. Fixing and accrual start share a date, with no fixing lag.
    DRAVIK_TRY(const Date start, quote.reference_date.advance(*quote.option_expiry));
    DRAVIK_TRY(const Date end, start.advance(*quote.index_tenor));
    // The payoff is a caplet for every such quote, and one without a strike is struck at the
    // money.
    return CapletFloorletTrade{
        .identifier = quote.identifier,
        .strike = quote.strike.value_or(Strike::atm()),
        .market_index = *quote.market_index,
        .fixing_date = start,
        .accrual_start = start,
        .accrual_end = end,
        .payment_date = end,
        .payoff_type = CapletFloorletType::Caplet,
        .day_counter = quote.day_counter,
        .currency = *quote.currency,
    };
}

// The option expires on the day its swap starts. A 1Y expiry on a 5Y tenor gives a swap from year
// 1 to year 6.
Result<Trade> swaption_from_quote(const QuoteTerms& quote) {
    DRAVIK_CHECK(check_required({{"Option expiry on Swaption quote", quote.option_expiry},
                                 {"Swap tenor on Swaption quote", quote.tenor},
                                 {"Market index on Swaption quote", quote.market_index}}));
    DRAVIK_TRY(const Date expiry, quote.reference_date.advance(*quote.option_expiry));
    DRAVIK_TRY(const Date maturity, expiry.advance(*quote.tenor));
    DRAVIK_TRY(const RateIndex index, quote.market_index->rate_index());
    DRAVIK_CHECK(check_required({{"Currency on Swaption quote", quote.currency}}));
    // Looked up by the tenor of the underlying swap, not by the expiry. Only the fixed rate
    // definition is taken from the standard; frequencies and the floating day counter go to the
    // maker as the quote has them.
    const RateDefinition standard = index.swap_conventions(*quote.tenor).fixed_rate_definition;
    const MakeSwaption maker{
        .identifier = quote.identifier,
        .market_index = quote.market_index,
        .currency = quote.currency,
        .notional = 1.0,
        .strike = strike_rate(quote),
        .expiry = expiry,
        .start = expiry,
        .maturity = maturity,
        .rate_definition = counted_by(standard, quote.fixed_day_counter),
        .fixed_leg_frequency = quote.pay_leg_frequency,
        .floating_leg_frequency = quote.receive_leg_frequency,
        .floating_day_counter = quote.floating_day_counter,
    };
    return maker.build();
}

// Gives a cap for every quote, running from the reference date to the end of the tenor.
Result<Trade> cap_floor_from_quote(const QuoteTerms& quote) {
    DRAVIK_CHECK(check_required(
        {{"Tenor on CapFloor quote", quote.tenor}, {"Market index on CapFloor quote", quote.market_index}}));
    DRAVIK_TRY(const Date maturity, quote.reference_date.advance(*quote.tenor));
    // The quote's general `day_counter` applies here, not `fixed_day_counter` as for swaps and
    // swaptions.
    DRAVIK_TRY(const RateDefinition definition, index_rate_definition(*quote.market_index, quote.day_counter));
    DRAVIK_CHECK(check_required({{"Currency on CapFloor quote", quote.currency}}));
    const MakeCapFloor maker{
        .identifier = quote.identifier,
        .market_index = quote.market_index,
        .currency = quote.currency,
        .notional = 1.0,
        .strike = strike_rate(quote),
        .cap_floor_type = CapFloorType::Cap,
        .start = quote.reference_date,
        .maturity = maturity,
        .frequency = quote.pay_leg_frequency,
        .rate_definition = definition,
    };
    return maker.build();
}

Result<Trade> trade_from_quote(const QuoteTerms& quote) {
    using enum QuoteInstrumentType;
    // There is no default case, so compilers that check switches over enums can point out a type
    // that has no case yet.
    switch (quote.instrument) {
        case FixedRateDeposit: return deposit_from_quote(quote);
        case FixedRateBond: return fixed_rate_bond_from_quote(quote);
        case BasisSwap: return basis_swap_from_quote(quote);
        case OIS: return ois_from_quote(quote);
        case Swap: return swap_from_quote(quote);
        case EquityCall: return equity_option_from_quote(quote, OptionType::Call);
        case EquityPut: return equity_option_from_quote(quote, OptionType::Put);
        case FxCall: return fx_option_from_quote(quote, OptionType::Call);
        case FxPut: return fx_option_from_quote(quote, OptionType::Put);
        case FixFloatCrossCurrencySwap: return fix_float_xccy_from_quote(quote);
        case FloatFloatCrossCurrencySwap: return float_float_xccy_from_quote(quote);
        case FxForward: return fx_forward_from_quote(quote);
        case Future: return rate_futures_from_quote(quote);
        case CapletFloorlet: return caplet_floorlet_from_quote(quote);
        case EuropeanSwaption: return swaption_from_quote(quote);
        case CapFloor: return cap_floor_from_quote(quote);
        // Curves made of these quotes are read by `QuotedCurve` and never reach this switch
        // through `PreparedCurve`.
        case DiscountFactor:
        case ZeroRate:
            return fail::invalid_value(
                "Direct curve quotes are consumed by CurveConfiguration, not instrument builders");
        case Cds:
            return fail::not_implemented(
                "CDS quotes are consumed by the credit curve bootstrapper, not the calibration-instrument builder");
        // Leaves the switch for the general error below, the same end that a value outside the
        // enumerators would meet.
        case ConvexityAdjustment: break;
    }
    return fail::not_implemented("Cannot build instrument for {} — it is a vol / auxiliary quote type",
                                 quote.instrument);
}

}  // namespace

// `fx_spot` is needed whatever the instrument, though most builders ignore it.
Result<CalibrationInstrument> CalibrationInstrument::from_quote(const Quote& quote, Date reference_date,
                                                                QuoteLevel side, double fx_spot) {
    // Read before anything is built, so a quote without a level on this side fails here whatever
    // its instrument.
    DRAVIK_TRY(const double level, quote.levels.level(side));
    // The braces fill the `QuoteDetails` base first and then the members in the order `QuoteTerms`
    // declares them, so a change of order there must be made here too.
    DRAVIK_TRY(Trade built, trade_from_quote({quote.details, level, reference_date, fx_spot}));
    return CalibrationInstrument{std::move(built)};
}

}  // namespace dravik
