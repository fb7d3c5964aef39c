/*
 * Builds instruments and trades by running the catalogue's functions against a real registry, then
 * reads the stored objects back by handle and compares their terms with the arguments. The fixture
 * first stores a market for an evaluation date, from which blank dates and tenors are worked out,
 * and passes its handle to each function. Instruments come back through built and trades through
 * traded, and both rest on handle_from. The last test checks when a handle stays the same and when
 * a change of market reaches objects whose arguments look unchanged.
 */
#include "addin/functions/instruments/construction.hpp"

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "addin/functions/catalogue.hpp"
#include "addin/registry/object_registry.hpp"
#include "tests/addin/xl/values.hpp"
#include "tests/dravik/instruments/leg_text.hpp"
#include "tests/dravik/time/dates.hpp"
#include "tests/support/results.hpp"

// Arguments of one type differ within each call, so that none can reach another's field unnoticed.
namespace dravik::addin {
namespace {

using Arguments = std::vector<EngineValue>;

// Monthly differs from the Annual and Semiannual payment frequencies passed beside it, so a rate
// that took its compounding frequency from the payment argument would fail the comparison.
constexpr RateDefinition compounded_monthly{DayCounter::Actual365, Compounding::Compounded, Frequency::Monthly};

class Construction : public testing::Test {
protected:
    Construction() { set_evaluation_date("2025-01-15"); }

    // Stores the market under one fixed name, with the date as its fingerprint. A second call
    // therefore replaces the market, and keep_revision leaves the handle as it was, which the last
    // test relies on. The store must lie between the begin and the end of a call.
    void set_evaluation_date(std::string_view date) {
        registry_.begin_engine_call({{}, "vj_context_new", 0});
        const MarketData market({.quotes = StoredQuotes(iso_date(date))});
        context_ = must(registry_.store("market", market, fingerprint_inputs(date), {.keep_revision = true}));
        registry_.end_call(true);
    }

    /// The arguments are those after the name and the context; the rest are omitted.
    std::string handle_from(std::string_view function_name, Arguments arguments) {
        // Kept in a variable so that the iterator from find stays usable. The name must be in the
        // catalogue, since the result is dereferenced at once: first the iterator, then the
        // pointer it leads to.
        const auto functions = catalogue();
        const WorksheetFunction& function = **std::ranges::find(functions, function_name, &WorksheetFunction::name);
        arguments.insert(arguments.begin(), {"X", context_});
        // Fills up to the full parameter count, so a test can stop at the last argument it cares
        // about.
        arguments.resize(function.parameters.size());
        registry_.begin_engine_call({{}, std::string(function.internal_name), 0});
        const auto answer = function.run_native(arguments, registry_);
        // The call is ended before must looks at the answer, so that a failed one is closed too,
        // and marked as failed.
        registry_.end_call(answer.has_value());
        return must(answer).to_text();
    }

    template <class T>
    T stored(std::string_view handle) const {
        // Returns a copy, which a test can go on reading after later calls have changed the
        // registry.
        return *must(must(registry_.resolve(handle))->object.get<T>());
    }

    template <class Contract>
    Contract built(std::string_view kind, Arguments arguments) {
        const std::string handle = handle_from(formatted("VJ.INSTRUMENT.{}", kind), std::move(arguments));
        // std::get throws if the variant holds another kind of contract, so the template argument
        // also checks which kind the function built.
        const auto contract = std::get<SharedContract<Contract>>(stored<InstrumentContract>(handle).trade);
        EXPECT_EQ(contract->identifier, "X");
        return *contract;
    }

    template <class Contract>
    Position<Contract> traded(Arguments arguments) {
        return std::get<Position<Contract>>(stored<AnyPosition>(handle_from("VJ.TRADE.CREATE", std::move(arguments))));
    }

private:
    // The order of these members matters: the registries are built on the observer, and registry_
    // refers to a workbook inside objects_. The constructor's body then fills context_ through
    // registry_.
    RegistryObserver no_observer_;
    ObjectRegistry objects_{no_observer_};
    WorkbookRegistry& registry_ = objects_.workbook({});
    std::string context_;
};

/// "pay EUR 100 ESTR+0.001 x4", for four coupons on a notional of 100.
std::string terms_of(const Leg& leg) {
    // Counts coupons alone, so other cash flows of the leg do not change the number after the x.
    // The leg needs at least one, since at(0) throws on an empty list.
    const auto coupons = all_of_kind<Coupon>(leg);
    // A leg without a fixed rate must have both an index and a spread, which are dereferenced
    // here.
    const std::string rate =
        leg.fixed_rate ? formatted("{}", leg.fixed_rate->rate) : formatted("{}+{}", *leg.forward_index, *leg.spread);
    return formatted("{} {} {} {} x{}", leg.side == TradeSide::LongReceive ? "receive" : "pay", leg.currency,
                     coupons.at(0).notional, rate, coupons.size());
}

TEST_F(Construction, SwapsTakeEachLegsTermsFromItsOwnArguments) {
    // With both dates blank, the tenors at the end set them. The lower-case currency and the
    // spaces around 1Y must be accepted.
    const auto swap = built<SwapTrade>("SWAP", {"", "", "usd", "SOFR", 100.0, 0.04, 0.001, "Actual365", "Compounded",
                                                "Monthly", "Annual", "Semiannual", "3D", " 1Y "});
    EXPECT_EQ(terms_of(swap.legs[0]), "receive USD 100 0.04 x1");
    EXPECT_EQ(terms_of(swap.legs[1]), "pay USD 100 SOFR+0.001 x2");
    EXPECT_EQ(swap.legs[0].fixed_rate->definition, compounded_monthly);
    // Three business days, over a weekend and Martin Luther King Day.
    EXPECT_EQ(accrual_dates(swap.legs[0]), iso_dates("2025-01-21 2026-01-21"));

    const auto basis = built<BasisSwapTrade>(
        "BASIS.SWAP", {"", "", "EUR", "ESTR", "EURIBOR6m", 100.0, 0.001, 0.002, "Annual", "Semiannual", "3D", "1Y"});
    EXPECT_EQ(terms_of(basis.legs[0]), "pay EUR 100 ESTR+0.001 x1");
    EXPECT_EQ(terms_of(basis.legs[1]), "receive EUR 100 EURIBOR6m+0.002 x2");
    // Here 3D counts calendar days: 15 January plus three is the 18th, a Saturday, where the swap
    // above started on the 21st.
    EXPECT_EQ(accrual_dates(basis.legs[0]), iso_dates("2025-01-18 2026-01-18"));

    // Both dates are given and the tenors left out. The notionals of 110 and 100 tell the two legs
    // apart.
    const auto fix_float = built<FixFloatCrossCurrencySwapTrade>(
        "XCCY.FIX.FLOAT", {"2025-02-03", "2026-02-03", "USD", "EUR", "ESTR", 110.0, 100.0, 0.04, 0.001, "Actual365",
                           "Compounded", "Monthly", "Annual", "Semiannual"});
    EXPECT_EQ(terms_of(fix_float.legs[0]), "receive USD 110 0.04 x1");
    EXPECT_EQ(terms_of(fix_float.legs[1]), "pay EUR 100 ESTR+0.001 x2");
    EXPECT_EQ(fix_float.legs[0].fixed_rate->definition, compounded_monthly);

    const auto float_float = built<FloatFloatCrossCurrencySwapTrade>(
        "XCCY.FLOAT.FLOAT",
        {"2025-02-03", "2026-02-03", "USD", "EUR", "SOFR", "ESTR", 110.0, 100.0, 0.001, 0.002, "Annual", "Semiannual"});
    EXPECT_EQ(terms_of(float_float.legs[0]), "receive USD 110 SOFR+0.001 x1");
    EXPECT_EQ(terms_of(float_float.legs[1]), "pay EUR 100 ESTR+0.002 x2");
}

TEST_F(Construction, DepositsBondsAndNotesCountTheirMaturityFromTheirStart) {
    const auto deposit = built<FixedRateDepositTrade>(
        "FIXED.RATE.DEPOSIT", {"", "", "EUR", " ", 100.0, 0.03, "Actual365", "Compounded", "Monthly", "1M", "6M"});
    EXPECT_EQ(terms_of(deposit.leg), "receive EUR 100 0.03 x1");
    // The start is 15 January plus 1M, and 6M from there gives 15 August; counted from the
    // evaluation date it would be 15 July.
    EXPECT_EQ(accrual_dates(deposit.leg), iso_dates("2025-02-15 08-15"));
    EXPECT_EQ(deposit.leg.fixed_rate->definition, compounded_monthly);
    // An index of blanks counts as none.
    EXPECT_FALSE(deposit.discount_index);

    const auto bond = built<FixedRateBond>(
        "FIXED.RATE.BOND",
        {"2025-01-31", "", "EUR", "ESTR", 100.0, 0.03, "Actual365", "Compounded", "Monthly", "Annual", omitted, "1Y"});
    EXPECT_EQ(terms_of(bond.leg), "receive EUR 100 0.03 x1");
    EXPECT_EQ(accrual_dates(bond.leg), iso_dates("2025-01-31 2026-01-31"));
    EXPECT_EQ(bond.leg.fixed_rate->definition, compounded_monthly);
    EXPECT_EQ(bond.discount_index, MarketIndex::ESTR);

    const auto note = built<FloatingRateNoteTrade>(
        "FLOATING.RATE.NOTE", {"2025-01-31", "", "EUR", "EURIBOR6m", 100.0, 0.002, "Semiannual", "", "1Y"});
    EXPECT_EQ(terms_of(note.leg), "receive EUR 100 EURIBOR6m+0.002 x2");
}

TEST_F(Construction, FuturesForwardsAndDefaultSwapsHoldTheirTerms) {
    const auto futures = built<RateFuturesTrade>("RATE.FUTURES", {"", "", "SOFR", 95.25, 1250.0, "2M", "3M"});
    // 2M from 15 January gives 15 March, and 3M from that start gives 15 June.
    EXPECT_EQ(formatted("{} {} {} {} {}", futures.market_index, futures.futures_price, futures.contract_size,
                        futures.start_date, futures.end_date),
              "SOFR 95.25 1250 2025-03-15 2025-06-15");

    const auto fx = built<FxForwardTrade>("FX.FORWARD", {"", "eur", "usd", 1.1, "3M"});
    EXPECT_EQ(formatted("{}/{} {} {}", fx.base_currency, fx.quote_currency, fx.forward_price.value(), fx.delivery_date),
              "EUR/USD 1.1 2025-04-15");

    const auto equity =
        built<EquityForwardTrade>("EQUITY.FORWARD", {"", "Equity:ACME", "GBP", 90.0, "Actual365", "1Y"});
    EXPECT_EQ(equity.market_index, MarketIndex::equity("ACME"));
    EXPECT_EQ(formatted("{} {} {} {}", equity.currency, equity.strike, equity.day_counter, equity.delivery_date),
              "GBP 90 Actual365 2026-01-15");

    const auto cds = built<CdsTrade>(
        "CDS", {"", "", "Credit:ACME", "ESTR", "EUR", 0.01, 0.25, "Semiannual", "Actual365", "1D", "5Y"});
    EXPECT_EQ(cds.credit_index, MarketIndex::credit("ACME"));
    // The 5Y run from the start on 16 January 2025, one day after the evaluation date, so the
    // maturity falls on the 16th as well.
    EXPECT_EQ(formatted("{} {} {} {} {} {} {} {}", cds.discount_index, cds.currency, cds.spread, cds.recovery,
                        cds.premium_frequency, cds.day_counter, cds.start_date, cds.maturity_date),
              "ESTR EUR 0.01 0.25 Semiannual Actual365 2025-01-16 2030-01-16");
}

TEST_F(Construction, RateOptionsAnchorEachTenorOnItsOwnDate) {
    const auto floor = built<CapFloorTrade>("CAP.FLOOR", {"", "", "SOFR", "USD", 0.03, " floor ", "Semiannual",
                                                          "Actual365", "Compounded", "Monthly", "1M", "1Y"});
    ASSERT_EQ(floor.caplets.size(), 2U);
    // A caplet's identifier is the contract's, followed by the start and end of its own period;
    // the first runs six months from 15 January plus 1M.
    EXPECT_EQ(floor.caplets[0].identifier, "X:2025-02-15-2025-08-15");
    EXPECT_EQ(floor.caplets[0].day_counter, DayCounter::Actual365);
    EXPECT_TRUE(floor.cap_floor_type == CapFloorType::Floor && floor.strike == Strike::absolute(0.03));

    const auto floorlet = built<CapletFloorletTrade>(
        "CAPLET.FLOORLET", {"", "", "", "", "SOFR", "USD", 0.03, "FLOOR", "1Y", "3M", "-4D", "2D"});
    // 1Y from the evaluation date starts the accrual on 15 January 2026, and 3M from there ends it
    // on 15 April. The fixing lies four days before the start, on a Sunday, and the payment two
    // days after the end.
    EXPECT_EQ((std::vector{floorlet.fixing_date, floorlet.accrual_start, floorlet.accrual_end, floorlet.payment_date}),
              iso_dates("2026-01-11 01-15 04-15 04-17"));
    EXPECT_TRUE(floorlet.payoff_type == CapletFloorletType::Floorlet && floorlet.strike == Strike::absolute(0.03));

    const auto swaption_on = [this](const char* calendar) {
        return built<EuropeanSwaptionTrade>(
            "EUROPEAN.SWAPTION", {"", "", "USD", "SOFR", 0.04, "Receiver", "Actual365", "Compounded", "Monthly",
                                  "Annual", "Semiannual", calendar, "1Y", "3D"});
    };
    const auto swaption = swaption_on("TARGET");
    EXPECT_EQ(swaption.swaption_type, SwaptionType::Receiver);
    // The function is given no notional, so the underlying swap is built on 1.
    EXPECT_EQ(terms_of(swaption.underlying.legs[0]), "receive USD 1 0.04 x1");
    EXPECT_EQ(terms_of(swaption.underlying.legs[1]), "pay USD 1 SOFR+0 x2");
    EXPECT_EQ(swaption.underlying.legs[0].fixed_rate->definition, compounded_monthly);
    // Martin Luther King Day is a holiday on the index's calendar alone.
    EXPECT_EQ(swaption.expiry, iso_date("2025-01-20"));
    // The expiry is 3D in business days from Wednesday 15 January. On TARGET these are the 16th,
    // 17th and 20th; a blank calendar falls back to the index's, which skips the 20th.
    EXPECT_EQ(swaption_on("").expiry, iso_date("2025-01-21"));
}

TEST_F(Construction, SpotOptionsHaveAnAbsoluteStrike) {
    const auto fx = built<FxEuropeanOptionTrade>("FX.OPTION", {"", "EUR", "USD", 1.1, " put ", "Actual365", "3M"});
    EXPECT_EQ(fx.market_index, MarketIndex::fx({Currency::EUR, Currency::USD}));
    EXPECT_EQ(fx.strike, Strike::absolute(1.1));
    EXPECT_EQ(formatted("{}/{} {} {} {}", fx.base_currency, fx.quote_currency, fx.option_type, fx.day_counter,
                        fx.expiry_date),
              "EUR/USD Put Actual365 2025-04-15");

    // The expiry is given as a date this time, with the tenor left out.
    const auto equity = built<EquityEuropeanOptionTrade>(
        "EQUITY.OPTION", {"2025-06-20", "Equity:ACME", "GBP", 90.0, "CALL", "Thirty360"});
    EXPECT_EQ(equity.market_index, MarketIndex::equity("ACME"));
    EXPECT_EQ(equity.strike, Strike::absolute(90.0));
    EXPECT_EQ(formatted("{} {} {} {}", equity.currency, equity.option_type, equity.day_counter, equity.expiry_date),
              "GBP Call Thirty360 2025-06-20");
}

TEST_F(Construction, ATradeHoldsItsOwnTermsAndOtherwiseItsContracts) {
    const std::string forward = handle_from("VJ.INSTRUMENT.FX.FORWARD", {"", "EUR", "USD", 1.1, "3M"});
    const auto unit = traded<FxForwardTrade>({forward, " ", " Sell "});
    // A blank trade date becomes the evaluation date, and an omitted notional becomes 1 for a
    // contract that has none of its own.
    EXPECT_EQ(formatted("{} {} {}", unit.trade_date, unit.side, unit.notional), "2025-01-15 PayShort 1");
    const auto later = traded<FxForwardTrade>({forward, "", "Buy", 250.0, omitted, "", omitted, "", "", "1M"});
    // With the trade date blank, the final 1M sets it, a month after the evaluation date.
    EXPECT_EQ(formatted("{} {} {}", later.trade_date, later.side, later.notional), "2025-02-15 LongReceive 250");

    const std::string bond = handle_from(
        "VJ.INSTRUMENT.FIXED.RATE.BOND",
        {"2025-01-15", "2026-01-15", "EUR", omitted, 100.0, 0.03, "Thirty360", "Simple", "Annual", "Annual"});
    // The omitted notional is taken from the bond, which has 100, while the trade date, pricing
    // anchor and settlement date are the trade's own.
    const auto held = traded<FixedRateBond>(
        {bond, "2025-01-10", "Buy", omitted, omitted, "ZSpread", -0.002, "2025-01-17", "Actual365"});
    EXPECT_EQ(formatted("{} {} {} {} {} {}", held.trade_date, held.notional, held.pricing_anchor.kind,
                        held.pricing_anchor.value, held.settlement_date.value(), held.spread_day_counter.value()),
              "2025-01-10 100 ZSpread -0.002 2025-01-17 Actual365");
}

TEST_F(Construction, AnObjectIsRebuiltOnlyWhenAnArgumentOrItsMarketChanges) {
    const auto forward = [this](Arguments arguments) { return handle_from("VJ.INSTRUMENT.FX.FORWARD", arguments); };
    const std::string first = forward({"2025-06-30", "EUR", "USD", 1.1, omitted});
    // An omitted argument and an empty cell count as the same input, so the handle stays.
    EXPECT_EQ(forward({"2025-06-30", "EUR", "USD", 1.1, empty_cell}), first);
    // Arguments are compared as entered, not as parsed: usd names the same currency as USD, yet
    // gives a new handle.
    EXPECT_NE(forward({"2025-06-30", "EUR", "usd", 1.1}), first);

    const Arguments by_tenor{"", "EUR", "USD", 1.1, "3M"};
    const std::string instrument = forward(by_tenor);
    const std::string trade = handle_from("VJ.TRADE.CREATE", {instrument, "", "Buy"});
    EXPECT_EQ(handle_from("VJ.TRADE.CREATE", {instrument, "", "Buy"}), trade);

    // The context keeps its handle, so no argument shows this change.
    set_evaluation_date("2025-01-16");
    // The arguments are those of by_tenor again, but 3M now runs from 16 January. Reading the date
    // through the trade shows that the trade, too, holds the rebuilt contract.
    EXPECT_EQ(traded<FxForwardTrade>({forward(by_tenor), "", "Buy"}).contract->delivery_date, iso_date("2025-04-16"));
}

}  // namespace
}  // namespace dravik::addin
