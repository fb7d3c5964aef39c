/*
 * Turns quote identifiers into calibration instruments and checks the contract that results: its
 * kind, its pillar date, its coupons and strikes, or the reason for a refusal. The helpers form a
 * chain, in which mid_quote parses an identifier, instrument_of builds from it at one fixed date,
 * and trade_of or pillar_of take out the part under test. The expected dates follow from that
 * fixed date and from market holidays, so moving it means working them out again. The last test
 * works on the parsed details instead, and removes one field at a time.
 */
#include "dravik/bootstrap/calibration_instrument.hpp"

#include <gtest/gtest.h>

#include "tests/dravik/bootstrap/quote_sheet.hpp"
#include "tests/dravik/time/dates.hpp"
#include "tests/support/results.hpp"

namespace dravik {
namespace {

constexpr double level = 0.03;
constexpr Date friday = Date::from_ymd(2024, 1, 12);

// The 150.0 comes back below as the notional of the first leg of a cross-currency swap, so it is
// picked to differ from the 1.0 of the other leg.
Result<CalibrationInstrument> instrument_of(const Quote& quote) {
    return CalibrationInstrument::from_quote(quote, friday, QuoteLevel::Mid, 150.0);
}

// Asking for another trade type than the one built makes std::get throw, so a wrong kind fails the
// test and is not read as something else.
template <class Trade>
Trade trade_of(std::string_view identifier) {
    return std::get<Trade>(must(instrument_of(mid_quote(identifier, level))).trade);
}

// The quote is needed twice, since it can carry its own rule for the pillar. A failed build stops
// at must, while a refused pillar is returned for the caller to inspect.
Result<Date> pillar_of(std::string_view identifier) {
    const Quote quote = mid_quote(identifier, level);
    return must(instrument_of(quote)).pillar_date(quote);
}

std::vector<Coupon> coupons_of(const Leg& leg) {
    std::vector<Coupon> coupons;
    // Cashflows of other types are passed over, so the sizes compared below count coupons and not
    // payments.
    for (const Cashflow& cashflow : leg.cashflows)
        if (const Coupon* coupon = as<Coupon>(cashflow)) coupons.push_back(*coupon);
    return coupons;
}

// The one-year OIS ends on Friday 17 January 2025, but its pillar is the 22nd, two business days
// later, because Monday the 20th is a holiday. The two-year swap ends on Saturday 17 January 2026
// and rolls over the holiday on the 19th to the 20th; with a settlement lag of 0 it starts on the
// 12th and ends on the 12th. The five-year cap has its pillar three months before its end, where
// its last period starts.
TEST(CalibrationInstrument, EveryKindHasItsPillar) {
    using enum CalibrationInstrumentType;
    // Monday 15 January 2024 is a holiday in New York, so dollar swaps start on the 17th.
    const std::vector<std::tuple<std::string, CalibrationInstrumentType, std::string>> cases{
        {"FixedRateDeposit_USD_SOFR_4M", FixedRateDeposit, "2024-05-12"},
        {"FixedRateBond_USD_Govt_2Y_Annual_0.04", FixedRateBond, "2026-01-12"},
        {"OIS_USD_SOFR_1Y", OIS, "2025-01-22"},
        {"Swap_USD_TermSOFR3m_2Y", Swap, "2026-01-20"},
        {"Swap_USD_TermSOFR3m_2Y___0", Swap, "2026-01-12"},
        {"BasisSwap_USD_TermSOFR3m_SOFR_1Y", BasisSwap, "2025-01-12"},
        {"Future_USD_SOFR_H4", RateFutures, "2024-06-19"},
        {"Future_USD_SOFR_G4", RateFutures, "2024-03-20"},
        {"FxForward_EURUSD_1M_AnchorForwardPoints", FxForward, "2024-02-12"},
        {"FixFloatCrossCurrencySwap_JPY_SOFR_USD_1Y", FixFloatCrossCurrencySwap, "2025-01-12"},
        {"FloatFloatCrossCurrencySwap_JPY_TONAR_SOFR_USD_1Y", FloatFloatCrossCurrencySwap, "2025-01-12"},
        {"EquityCall_USD_ACME_1Y_Absolute_100", EquityCall, "2025-01-12"},
        {"EquityPut_USD_ACME_6M_Absolute_100", EquityPut, "2024-07-12"},
        {"FxCall_EURUSD_1Y_Absolute_1.1", FxCall, "2025-01-12"},
        {"FxPut_EURUSD_1W_Absolute_1.1", FxPut, "2024-01-19"},
        {"CapFloor_USD_TermSOFR3m_5Y_Absolute_0.04_Black", CapFloor, "2028-10-12"},
        {"CapletFloorlet_USD_TermSOFR3m_3M_1Y_Atm_Straddle_Black", CapletFloorlet, "2025-01-12"},
        {"Swaption_USD_SOFR_2Y_5Y_Atm_Normal", EuropeanSwaption, "2026-01-12"},
    };
    for (const auto& [identifier, kind, pillar] : cases) {
        EXPECT_EQ(must(instrument_of(mid_quote(identifier, level))).kind(), kind) << identifier;
        EXPECT_EQ(must(pillar_of(identifier)), iso_date(pillar)) << identifier;
    }
}

TEST(CalibrationInstrument, AnOisQuoteChoosesItsPillar) {
    // The underscores leave the optional fields between the tenor and the pillar rule empty, so
    // their number has to follow the field order of an OIS identifier.
    const auto chosen = [](std::string_view rule) {
        return pillar_of("OIS_USD_SOFR_1Y" + std::string(23, '_') + std::string(rule));
    };
    EXPECT_EQ(must(chosen("MaturityDate")), iso_date("2025-01-17"));
    // Both ends of the allowed range are accepted, and the loop after this one shows that one day
    // beyond either end is refused.
    for (const Date date : iso_dates("2024-01-17 2025-01-22"))
        EXPECT_EQ(must(chosen(formatted("CustomDate({})", date))), date);
    for (const Date date : iso_dates("2024-01-16 2025-01-23"))
        EXPECT_EQ(error_of(chosen(formatted("CustomDate({})", date))),
                  "Invalid value error: Custom OIS pillar must lie between effective and last relevant dates");

    // It ends and is paid on Saturday 17 February, yet Friday's rate runs past Monday's holiday.
    EXPECT_EQ(must(pillar_of("OIS_USD_SOFR_1M____0______Unadjusted__Unadjusted")), iso_date("2024-02-20"));
}

TEST(CalibrationInstrument, TheQuoteOverridesItsIndexsConventionsOneByOne) {
    using enum DayCounter;
    // Quarterly changes the fixed leg alone, to 8 coupons in two years, and Actual365 the floating
    // leg alone, which keeps its 4 half-yearly coupons. The fixed leg's Thirty360 comes from the
    // index's conventions.
    const auto swap = trade_of<SwapTrade>("Swap_EUR_EURIBOR6m_2Y_Quarterly____Actual365");
    const std::vector<Coupon> fixed = coupons_of(swap.legs[0]);
    const std::vector<Coupon> floating = coupons_of(swap.legs[1]);
    // Two business days after Friday the 12th is Tuesday the 16th, as the holiday in New York does
    // not count for a euro swap.
    EXPECT_EQ(fixed.front().accrual_start, iso_date("2024-01-16"));
    EXPECT_EQ(std::pair(fixed.size(), fixed.front().day_counter), std::pair(std::size_t{8}, Thirty360));
    EXPECT_EQ(std::pair(floating.size(), floating.front().day_counter), std::pair(std::size_t{4}, Actual365));

    // The empty field before the coupon is the frequency, which falls back to semiannual. With no
    // strategy named, the level is taken as a yield.
    const auto bond = trade_of<QuotedBond>("FixedRateBond_USD_Govt_2Y__0.04");
    EXPECT_EQ(bond.strategy, BondCalibrationStrategy::AnchorYield);
    EXPECT_EQ(bond.leg.fixed_rate,
              (InterestRate{0.04, {ActualActual, Compounding::Compounded, Frequency::Semiannual}}));

    const auto cross = trade_of<FloatFloatCrossCurrencySwapTrade>("FloatFloatCrossCurrencySwap_JPY_TONAR_SOFR_USD_1Y");
    // The quoted level is the spread on the first leg, and the second leg runs flat. Both are
    // checked because a spread on the wrong leg would still build.
    EXPECT_EQ(std::pair(coupons_of(cross.legs[0]).front().notional, cross.legs[0].spread.value()),
              std::pair(150.0, level));
    EXPECT_EQ(std::pair(coupons_of(cross.legs[1]).front().notional, cross.legs[1].spread.value()), std::pair(1.0, 0.0));
}

TEST(CalibrationInstrument, ASwaptionIsStruckAtItsQuotesKeyOrElseAtItsLevel) {
    EXPECT_EQ(trade_of<EuropeanSwaptionTrade>("Swaption_USD_SOFR_1Y_5Y_Atm_Normal").strike, 0.0);
    Quote quote = mid_quote("Swaption_USD_SOFR_1Y_5Y_Relative_0.001_Normal", level);
    EXPECT_EQ(std::get<EuropeanSwaptionTrade>(must(instrument_of(quote)).trade).strike, 0.001);
    // The parser has filled in the strike, so clearing it by hand is how the test reaches the
    // fallback to the quoted level of 0.03.
    quote.details.strike.reset();
    EXPECT_EQ(std::get<EuropeanSwaptionTrade>(must(instrument_of(quote)).trade).strike, level);
}

TEST(CalibrationInstrument, RefusesWhatDescribesNoContract) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"ZeroRate_USD_SOFR_1Y", "Direct curve quotes are consumed by CurveConfiguration, not instrument builders"},
        {"ConvexityAdjustment_USD_SOFR_H4",
         "Cannot build instrument for ConvexityAdjustment — it is a vol / auxiliary quote type"},
        {"Cds_ACME_USD_5Y",
         "CDS quotes are consumed by the credit curve bootstrapper, not the calibration-instrument builder"},
        {"FixedRateBond_USD_Govt_2Y", "Coupon rate on fixed-rate bond quote"},
        {"FixedRateDeposit_USD_Govt_2Y", "Index is not rate index"},
        {"Swap_EUR_SOFR_2Y", "Swap currency does not match its index"},
        {"Swap_USD_SOFR_0Y", "Swap maturity must follow its settlement date"},
        {"Future_USD_SOFR_A4", "Invalid IMM month letter"},
    };
    for (const auto& [identifier, message] : cases) {
        const Result<CalibrationInstrument> built = instrument_of(mid_quote(identifier, level));
        // This has to be an ASSERT, because the next line reads the error, which a built
        // instrument does not have.
        ASSERT_FALSE(built) << identifier;
        EXPECT_EQ(built.error().message(), message);
    }
    // Refusals by design, not gaps: a CDS quote is the credit bootstrap's, and no curve takes a convexity adjustment.
    EXPECT_EQ(
        error_of(instrument_of(mid_quote("Cds_ACME_USD_5Y", level))),
        "Not implemented: CDS quotes are consumed by the credit curve bootstrapper, not the calibration-instrument "
        "builder");
    EXPECT_EQ(error_of(instrument_of(mid_quote("ConvexityAdjustment_USD_SOFR_H4", level))),
              "Not implemented: Cannot build instrument for ConvexityAdjustment — it is a vol / auxiliary quote type");
}

// A snapshot can hold such details.
TEST(CalibrationInstrument, NoKindAssumesAFieldThatIsMissing) {
    // Every field that is removed below is set here, so a kind that reports a missing value can
    // only mean the one that was cleared.
    const QuoteDetails complete{.market_index = MarketIndex::SOFR,
                                .fx_forward_calibration_strategy = FxForwardCalibrationStrategy::AnchorOutrightPrice,
                                .coupon_rate = level,
                                .pay_currency = Currency::EUR,
                                .receive_currency = Currency::USD,
                                .strike = Strike::absolute(level),
                                .tenor = years(1),
                                .currency = Currency::USD,
                                .secondary_market_index = MarketIndex::SOFR,
                                .option_expiry = years(1),
                                .contract_code = "H4",
                                .index_tenor = months(3)};
    // Takes a pointer to a member of QuoteDetails, clears that member for each instrument type in
    // turn and counts the types that answer with ValueNotSet. Types that build without the field,
    // or that refuse for another reason, add nothing.
    const auto refusals_without = [&](auto field) {
        int count = 0;
        for (const auto type : enum_values<QuoteInstrumentType>) {
            Quote quote{complete, {.mid = level}};
            quote.details.instrument = type;
            (quote.details.*field).reset();
            const Result<CalibrationInstrument> built = instrument_of(quote);
            count += !built && built.error().kind() == ErrorKind::ValueNotSet;
        }
        return count;
    };
    // The counts are exact on purpose. One falls when a kind stops checking a field, and rises
    // when a kind starts to need it, so a new instrument type that uses a field changes its number
    // here.
    EXPECT_EQ(refusals_without(&QuoteDetails::tenor), 14);
    EXPECT_EQ(refusals_without(&QuoteDetails::market_index), 13);
    EXPECT_EQ(refusals_without(&QuoteDetails::currency), 10);
    EXPECT_EQ(refusals_without(&QuoteDetails::pay_currency), 5);
    EXPECT_EQ(refusals_without(&QuoteDetails::receive_currency), 5);
    EXPECT_EQ(refusals_without(&QuoteDetails::strike), 4);
    EXPECT_EQ(refusals_without(&QuoteDetails::secondary_market_index), 2);
    EXPECT_EQ(refusals_without(&QuoteDetails::option_expiry), 2);
    EXPECT_EQ(refusals_without(&QuoteDetails::index_tenor), 1);
    EXPECT_EQ(refusals_without(&QuoteDetails::contract_code), 1);
    EXPECT_EQ(refusals_without(&QuoteDetails::fx_forward_calibration_strategy), 1);
}

}  // namespace
}  // namespace dravik
