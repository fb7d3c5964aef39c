/*
 * Supplies a worksheet that builds a market, and a table of calls to run against it. The calls
 * name their inputs by cell address, so the worksheet has to be entered first, and a cell that
 * moves must be changed in both texts. Within the worksheet, the additions in column B take the
 * context in B1, and column C builds trades, results and snapshots from it. Some links run by name
 * instead of by cell: the simulation text in G11 names the SOFR cube that B7 adds, so the index
 * must agree in both places.
 */
#include "tests/abuse/valid_calls.hpp"

#include <array>

namespace dravik::addin {

// The objects are in B1:C41, their inputs in A, D, E and G.
const std::string_view market_setup = R"book(
A1 = "2025-03-10"
B1 = VJ.CONTEXT.CREATE("usd", A1, "USD", "SOFR")
D1 = {"OIS_USD_SOFR_1Y_Annual_Annual_2_0", 0.041;
      "OIS_USD_SOFR_2Y_Annual_Annual_2_0", 0.039;
      "OIS_USD_SOFR_5Y_Annual_Annual_2_0", 0.038}
B2 = VJ.CONTEXT.ADD.CURVE(B1, "SOFR", D1:D3, E1:E3)
B3 = VJ.CONTEXT.ADD.ZERO.CURVE(B1, "ESTR", {"1Y"; "10Y"}, {0.03; 0.03}, "Actual365", "Continuous", "Annual", "Linear")
B4 = VJ.CONTEXT.ADD.FX(B1, "EUR", "USD", 1.08)
B5 = VJ.CONTEXT.ADD.CREDIT.CURVE(B1, "Credit:ACME", "USD", "SOFR", 0.4, "Cds_ACME_USD_5Y", 0.012)
D6 = {"EquityCall_USD_ACME_1Y_Absolute_90", 0.24; "EquityCall_USD_ACME_1Y_Absolute_110", 0.20;
      "EquityCall_USD_ACME_3Y_Absolute_90", 0.22; "EquityCall_USD_ACME_3Y_Absolute_110", 0.18}
B6 = VJ.CONTEXT.ADD.VOL.SURFACE(B1, "Equity:ACME", "Black", "Strike", D6:D9, E6:E9)
D11 = {"Swaption_USD_SOFR_1Y_5Y_Atm_Normal", 0.0102; "Swaption_USD_SOFR_2Y_5Y_Atm_Normal", 0.0098;
       "Swaption_USD_SOFR_3Y_5Y_Atm_Normal", 0.0095; "Swaption_USD_SOFR_1Y_10Y_Atm_Normal", 0.0096}
B7 = VJ.CONTEXT.ADD.VOL.CUBE(B1, "SOFR", "Normal", "Strike", D11:D14, E11:E14)

# Hull-White paths of ESTR with a fixed sigma, and of SOFR calibrated to the cube.
G8 = "{""market_index"":""ESTR"",""horizon"":""5Y"",""model"":{""HullWhite"":[0.03,{""Fixed"":[0.01]}]}}"
B8 = VJ.CONTEXT.ADD.SIMULATION.CONFIGURATION(B1, G8)
G11 = "{""market_index"":""SOFR"",""n_paths"":100,""seed"":42,""horizon"":""3Y"",""frequency"":""Quarterly"",""model"":{""HullWhite"":{""alpha"":0.03,""parameter_source"":{""Calibrated"":{""source"":{""Cube"":{""market_index"":""SOFR""}},""calibration_basket"":{""tenors"":[""5Y""]}}}}}}"
B11 = VJ.CONTEXT.ADD.SIMULATION.CONFIGURATION(B1, G11)
B9 = VJ.CONTEXT.ADD.FIXINGS(B1, "SOFR", "2025-03-07", 0.043)
G10 = "{""instrument_type"":""Swap"",""pricer"":""DiscountedCashflow""}"
B10 = VJ.CONTEXT.ADD.PRICER.CONFIGURATION(B1, G10)

C20 = VJ.INSTRUMENT.SWAP("SWAP5Y", B1, "", "", "USD", "SOFR", 10000000, 0.04, 0,
                         "Actual360", "Simple", "Annual", "Annual", "Annual", "2D", "5Y")
C21 = VJ.TRADE.CREATE("SWAP5Y.T", B1, C20, "", "Receive")
C22 = VJ.PORTFOLIO.CREATE("book", C21)
C23 = VJ.DISCOUNT.POLICY.CSA("csa", "USD", "SOFR")
C24 = VJ.PRICER.CREATE("discounting", "DiscountedCashflowPricer", C23)
C25 = VJ.EVALUATE.RESULTS(B1, C21, {"Value"; "FairRate(0)"; "Sensitivities"; "Cashflows"})
C26 = VJ.SNAPSHOT.FROM.CONTEXT("close", "2025-03-10T21:00:00Z", B1)
C27 = VJ.SNAPSHOT.ARCHIVE("archive", C26)
C28 = VJ.SNAPSHOT.SELECTOR("latest", "2025-03-11T00:00:00Z")
C29 = VJ.SNAPSHOT.TO.JSON(C27)
C30 = VJ.LOAN.SETTINGS("terms", 0.5, , , , , , , "WeekendsOnly", "Following")
C31 = VJ.LOAN.PRICER("refinancing", "USD", "SOFR", "SOFR")
C32 = VJ.CURVE.GET(B1, "SOFR")
C33 = VJ.INSTRUMENT.FIXED.RATE.BOND("BOND", B1, "2024-12-10", "2027-12-10", "USD", "SOFR", 1000000, 0.04,
                                    "Thirty360", "Compounded", "Semiannual", "Semiannual")
C34 = VJ.TRADE.CREATE("BOND.T", B1, C33, "", "Buy", , , "ZSpread", 0.01)
C35 = VJ.EVALUATE.RESULTS(B1, C34, {"Value"; "YieldToMaturity"; "ModifiedDuration"; "ZSpread"; "Cashflows"})
C36 = VJ.SNAPSHOT.SELECT("chosen", C27, C28)
C37 = VJ.CONTEXT.FROM.SNAPSHOT("replayed", C27, C28, B1)
B40 = VJ.CONTEXT.CREATE("spare", A1, "USD", "SOFR")
C41 = VJ.DISCOUNT.POLICY.CSA("doomed", "USD", "SOFR")
)book";

// One rectangle over both object columns, so a reader meets cells that the setup never assigns,
// such as B12 and C38. An object put below row 41 or outside B and C needs a wider range here. The
// inputs lie outside it and spill: D1 fills D1:E3, and D6 starts the next block, so two more
// quotes fit in rows 4 and 5. The ranges D1:D3 and E1:E3, here and in the calls, must then grow
// too. The header's extern declaration gives this constant external linkage, which a
// namespace-scope const otherwise lacks.
const std::string_view market_handles = "B1:C41";

namespace {

// A definition adds to the spare context B40, or makes an object of its own, so that the others are left as they are.
// C41 is there to be removed.
constexpr auto calls = std::to_array<ValidCall>({
    {"VJ.CALENDAR.ADJUST", R"("2024-03-29", "TARGET", "Following")"},
    {"VJ.CALENDAR.BUSINESS.DAYS", R"("2024-03-28", "2024-04-02", "TARGET", FALSE)"},
    {"VJ.CALENDAR.BUSINESS.DAYS.BETWEEN", R"("2024-03-28", "2024-04-03", "TARGET", TRUE, FALSE)"},
    {"VJ.CALENDAR.END.OF.MONTH", R"("2024-03-05", "TARGET")"},
    {"VJ.CALENDAR.HOLIDAYS", R"("2024-01-01", "2024-12-31", "TARGET", FALSE, FALSE)"},
    {"VJ.CALENDAR.IS.BUSINESS.DAY", R"("2024-03-23", "TARGET")"},
    {"VJ.CALENDAR.IS.END.OF.MONTH", R"("2024-03-28", "TARGET")"},
    {"VJ.CALENDAR.IS.HOLIDAY", R"("2024-03-23", "TARGET")"},
    {"VJ.CONTEXT.ADD.COMPOSITE.CURVE", R"(B40, "Funding", "SOFR", "ESTR")"},
    {"VJ.CONTEXT.ADD.CREDIT.CURVE",
     R"(B40, "Credit:ACME", "USD", "SOFR", 0.4, "Cds_ACME_USD_5Y", 0.012, 0.011, 0.013, "Actual360", "Quarterly")"},
    {"VJ.CONTEXT.ADD.CURVE", R"(B40, "SOFR", D1:D3, E1:E3, E1:E3, E1:E3, "Actual365", "Linear", TRUE)"},
    {"VJ.CONTEXT.ADD.FIXINGS", R"(B40, "SOFR", "2025-03-07", 0.043)"},
    {"VJ.CONTEXT.ADD.FX", R"(B40, "EUR", "USD", 1.08)"},
    {"VJ.CONTEXT.ADD.PRICER.CONFIGURATION", R"(B40, G10)"},
    {"VJ.CONTEXT.ADD.QUOTE", R"(B40, "OIS_USD_SOFR_10Y", 0.037, "Mid")"},
    {"VJ.CONTEXT.ADD.QUOTES", R"(B40, D1:D3, E1:E3, E1:E3, E1:E3)"},
    {"VJ.CONTEXT.ADD.SIMULATION.CONFIGURATION", R"(B40, G8)"},
    {"VJ.CONTEXT.ADD.VOL.CUBE", R"(B40, "SOFR", "Normal", "Strike", D11:D14, E11:E14, E11:E14, E11:E14)"},
    {"VJ.CONTEXT.ADD.VOL.SURFACE", R"(B40, "Equity:ACME", "Black", "Strike", D6:D9, E6:E9, E6:E9, E6:E9)"},
    {"VJ.CONTEXT.ADD.ZERO.CURVE",
     R"(B40, "ESTR", {"1Y"; "10Y"}, {0.03; 0.03}, "Actual365", "Continuous", "Annual", "Linear", TRUE)"},
    {"VJ.CONTEXT.CREATE", R"("abuse", "2025-03-10", "USD", "SOFR", "Mid", TRUE)"},
    {"VJ.CONTEXT.CURVES", R"(B1, FALSE)"},
    {"VJ.CONTEXT.EVALUATION.DATE", R"(B1)"},
    {"VJ.CONTEXT.FIXING", R"(B1, "SOFR", "2025-03-07")"},
    {"VJ.CONTEXT.FROM.SNAPSHOT", R"("abuse", C27, C28, B1, TRUE)"},
    {"VJ.CONTEXT.QUOTE", R"(B1, "OIS_USD_SOFR_1Y_Annual_Annual_2_0", "Mid")"},
    {"VJ.CONTEXT.QUOTE.LEVEL", R"(B1)"},
    {"VJ.CONTEXT.SIMULATIONS", R"(B1, FALSE)"},
    {"VJ.CONTEXT.SNAPSHOT.TIMESTAMP", R"(C37)"},
    {"VJ.CONTEXT.VOL.CUBES", R"(B1, FALSE)"},
    {"VJ.CONTEXT.VOL.SURFACES", R"(B1, FALSE)"},
    {"VJ.CURVE.DISCOUNT", R"(C32, "2026-03-10")"},
    {"VJ.CURVE.FORWARD", R"(C32, "2026-03-10", "2027-03-10", "Compounded", "Annual")"},
    {"VJ.CURVE.GET", R"(B1, "SOFR")"},
    {"VJ.CURVE.TABLE", R"(C32, "Continuous", "Annual", FALSE, TRUE)"},
    {"VJ.CURVE.ZERO.RATE", R"(C32, "2027-03-10", "Compounded", "Semiannual")"},
    {"VJ.DATE.ADVANCE", R"("2024-01-31", 1, "Months")"},
    {"VJ.DATETIME.DATE", R"("2024-03-01T01:30:00+02:00")"},
    {"VJ.DATETIME.PARSE", R"("2024-03-01T01:30:00.000000001+02:00")"},
    {"VJ.DISCOUNT.POLICY.CSA", R"("abuse", "USD", "SOFR")"},
    {"VJ.DISCOUNT.POLICY.FIXED.INCOME", R"("abuse", "EUR", "ESTR", TRUE)"},
    {"VJ.ENGINE.PROBE", R"(0.01, 3)"},
    {"VJ.ENGINE.STATUS", R"()"},
    {"VJ.EVALUATE", R"(B1, C21, "Value", , C23, FALSE, TRUE)"},
    {"VJ.EVALUATE.FROM.SNAPSHOT", R"(C27, C21, "2025-03-10T21:00:00Z", C24, "Value", B1, "Exact", "Mid", FALSE)"},
    {"VJ.EVALUATE.PORTFOLIO", R"(B1, C22, C24, {"Value"; "Sensitivities"}, "USD")"},
    {"VJ.EVALUATE.RANGE", R"(B1, C21, "Value", , C23, FALSE)"},
    {"VJ.EVALUATE.RESULTS", R"(B1, C21, {"Value"; "Cashflows"}, , C23)"},
    {"VJ.FUNCTIONS", R"(FALSE)"},
    {"VJ.FUNCTIONS.DETAILS", R"(FALSE, TRUE)"},
    {"VJ.HELP", R"("VJ.DATE.ADVANCE", FALSE, TRUE)"},
    {"VJ.INSTRUMENT.BASIS.SWAP",
     R"("X", B1, "", "", "EUR", "ESTR", "EURIBOR3m", 100, 0.001, 0, "Annual", "Quarterly", "2D", "5Y")"},
    {"VJ.INSTRUMENT.CAP.FLOOR",
     R"("X", B1, "", "", "SOFR", "USD", 0.04, "Cap", "Quarterly", "Actual360", "Simple", "Annual", "0D", "1Y")"},
    {"VJ.INSTRUMENT.CAPLET.FLOORLET",
     R"("X", B1, "2025-04-11", "2025-04-15", "2025-07-15", "2025-07-17", "SOFR", "USD", 0.04, "Caplet")"},
    {"VJ.INSTRUMENT.CDS",
     R"("X", B1, "", "", "Credit:ACME", "SOFR", "USD", 0.01, 0.4, "Quarterly", "Actual360", "1D", "5Y")"},
    {"VJ.INSTRUMENT.EQUITY.FORWARD", R"("X", B1, "2025-06-16", "Equity:ACME", "USD", 100, "Actual365")"},
    {"VJ.INSTRUMENT.EQUITY.OPTION", R"("X", B1, "", "Equity:ACME", "USD", 100, "Put", "Actual365", "1Y")"},
    {"VJ.INSTRUMENT.EUROPEAN.SWAPTION",
     R"("X", B1, "2026-01-15", "2031-01-15", "USD", "SOFR", 0.04, "Payer", "Actual360", "Simple", "Annual", "Annual", "Annual", "")"},
    {"VJ.INSTRUMENT.FIXED.RATE.BOND",
     R"("X", B1, "2025-01-15", "2030-01-15", "USD", "SOFR", 100, 0.04, "Thirty360", "Simple", "Annual", "Annual")"},
    {"VJ.INSTRUMENT.FIXED.RATE.DEPOSIT",
     R"("X", B1, "", "", "USD", , 100, 0.04, "Actual360", "Simple", "Annual", "0D", "6M")"},
    {"VJ.INSTRUMENT.FLOATING.RATE.NOTE",
     R"("X", B1, "2025-02-03", "2027-02-03", "USD", "SOFR", 100, 0.002, "Quarterly")"},
    {"VJ.INSTRUMENT.FX.FORWARD", R"("X", B1, "2025-06-16", "EUR", "USD", 1.1)"},
    {"VJ.INSTRUMENT.FX.OPTION", R"("X", B1, "2025-06-16", "EUR", "USD", 1.1, "Call", "Actual365")"},
    {"VJ.INSTRUMENT.LOAN",
     R"("L", B1, "2025-03-10", "2025-06-10", "USD", 1000, 0.01, "SOFR", "Balloon", , "Thirty360", C30)"},
    {"VJ.INSTRUMENT.RATE.FUTURES", R"("X", B1, "2025-03-19", "2025-06-18", "SOFR", 95.25, 2500)"},
    {"VJ.INSTRUMENT.SWAP",
     R"("X", B1, "", "", "USD", "SOFR", 100, 0.04, 0, "Actual360", "Simple", "Annual", "Annual", "Annual", "2D", "5Y")"},
    {"VJ.INSTRUMENT.XCCY.FIX.FLOAT",
     R"("X", B1, "", "", "USD", "EUR", "ESTR", 110, 100, 0.04, 0, "Actual360", "Simple", "Annual", "Annual", "Quarterly", "2D", "5Y")"},
    {"VJ.INSTRUMENT.XCCY.FLOAT.FLOAT",
     R"("X", B1, "", "", "USD", "EUR", "SOFR", "ESTR", 110, 100, 0, 0, "Quarterly", "Quarterly", "2D", "5Y")"},
    {"VJ.INTERPOLATE", R"(2.5, {1;2;3}, {10,20,40}, "Linear", TRUE)"},
    {"VJ.INTERPOLATE.BILINEAR", R"(0.25, 0.5, {1;0;1;0}, {1;0;0;2}, {4;1;3;3}, "Flat")"},
    {"VJ.INTERPOLATE.CUBIC.SPLINE", R"(1.5, {1;2;3}, {10,20,40}, FALSE)"},
    {"VJ.INTERPOLATE.LINEAR", R"(2.5, {1;2;3}, {10,20,40}, FALSE)"},
    {"VJ.INTERPOLATE.LOG.LINEAR", R"(1, {0,2}, {1,100}, FALSE)"},
    {"VJ.INTERPOLATE.TRILINEAR",
     R"(0.5, 0.25, 0.75, {0,1,0,1,0,1,0,1}, {0,0,1,1,0,0,1,1}, {0,0,0,0,1,1,1,1}, {0,1,2,3,4,5,6,7}, "Flat")"},
    {"VJ.LOAN.PRICER", R"("abuse", "USD", "SOFR", "SOFR", TRUE)"},
    {"VJ.LOAN.SETTINGS", R"("abuse", , 0, , , "Bimonthly", 2, "1W", "WeekendsOnly", , 0.06, 0.08)"},
    {"VJ.OBJECT.COUNT", R"(FALSE)"},
    {"VJ.OBJECT.REMOVE", R"(C41)", {}, true},
    {"VJ.OBJECT.TYPE", R"(B1)"},
    {"VJ.PORTFOLIO.CREATE", R"("abuse", C21)"},
    {"VJ.PRICER.CREATE", R"("abuse", "ClosedFormHullWhiteSwaptionPricer", C23, {"Alpha"; "Sigma"}, {0.03; 0.01})"},
    {"VJ.REQUEST.FAIR.RATE", R"(0)"},
    {"VJ.RESULT.CASHFLOW.SUMMARY", R"(C35, FALSE, TRUE)"},
    {"VJ.RESULT.CASHFLOWS", R"(C35, FALSE, TRUE)"},
    {"VJ.RESULT.COUPONS", R"(C35, FALSE, TRUE)"},
    {"VJ.RESULT.FAIR.RATE", R"(C25)"},
    {"VJ.RESULT.MODIFIED.DURATION", R"(C35)"},
    {"VJ.RESULT.OAS", R"(C35)", "does not contain oas"},
    {"VJ.RESULT.SENSITIVITIES", R"(C25, FALSE, TRUE)"},
    {"VJ.RESULT.VALUE", R"(C25)"},
    {"VJ.RESULT.YIELD", R"(C35)"},
    {"VJ.RESULT.Z.SPREAD", R"(C35)"},
    {"VJ.SCHEDULE", R"("2024-01-15", "2025-03-15", "Quarterly", FALSE)"},
    {"VJ.SCHEDULE.ADJUSTED", R"("2024-01-15", "2025-03-15", "Quarterly", "TARGET", "Following", FALSE)"},
    {"VJ.SIMULATION.CALIBRATION", R"(B1, "SOFR", FALSE, TRUE)"},
    {"VJ.SIMULATION.DATES", R"(B1, "ESTR", FALSE)"},
    {"VJ.SIMULATION.DT", R"(B1, "ESTR")"},
    {"VJ.SIMULATION.NPATHS", R"(B1, "ESTR")"},
    {"VJ.SIMULATION.PATH", R"(B1, "ESTR", 0, FALSE)"},
    {"VJ.SNAPSHOT.ARCHIVE", R"("abuse", C26)"},
    {"VJ.SNAPSHOT.FROM.CONTEXT", R"("abuse", "2025-03-10T21:00:00Z", B1)"},
    {"VJ.SNAPSHOT.FROM.JSON", R"("abuse", C29)"},
    {"VJ.SNAPSHOT.FROM.RANGE", R"("abuse", B1, "2025-03-10T21:00:00Z")"},
    {"VJ.SNAPSHOT.REFERENCE.DATE", R"(C36)"},
    {"VJ.SNAPSHOT.SELECT", R"("abuse", C27, C28)"},
    {"VJ.SNAPSHOT.SELECTOR", R"("abuse", "2025-03-11T00:00:00Z", "Previous", "Mid")"},
    {"VJ.SNAPSHOT.TIMESTAMP", R"(C36)"},
    {"VJ.SNAPSHOT.TIMESTAMPS", R"(C27, FALSE)"},
    {"VJ.SNAPSHOT.TO.JSON", R"(C27)"},
    {"VJ.TRADE.CREATE", R"("abuse", B1, C20, "2025-03-10", "Receive", 1000000)"},
    {"VJ.VERSION", R"()"},
    {"VJ.VOL.CUBE", R"(B1, "SOFR", "2026-03-10", 5, "Years", 0)"},
    {"VJ.VOL.SURFACE", R"(B1, "Equity:ACME", "2027-03-10", 100)"},
    {"VJ.YEAR.FRACTION", R"("2024-01-15", "2024-07-15", "Actual360")"},
});

}  // namespace

std::span<const ValidCall> valid_calls() {
    // The table and its literals have static storage, so the span and the views in it last for the
    // whole run. In an entry, a gap between commas leaves an argument out while the later ones
    // keep their places, as in `"Value", , C23`. The argument texts use raw strings without a
    // delimiter, which end at the first parenthesis followed by a quote. Text such as
    // "FairRate(0)" in an entry would therefore need a delimiter, as the setup has with `book`.
    // The time in VJ.EVALUATE.FROM.SNAPSHOT, asked for as "Exact", repeats the stamp given to C26,
    // so the two change together.
    return calls;
}

}  // namespace dravik::addin
