/*
 * Bootstraps whole sets of curves from quote sheets and checks the factors against closed forms,
 * the derivatives against bumped rebuilds, and the errors word for word. A test fills a QuoteSheet
 * with curves and their quotes, and build_curves solves them into a map by index. Curves can
 * depend on one another, so some tests look at a single curve and others at how dependencies,
 * labels and derivatives pass between several. Others call PreparedCurve::prepare directly, to see
 * what is known before anything is solved.
 */
#include "dravik/bootstrap/prepared_curve.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include <gtest/gtest.h>

#include "dravik/bootstrap/solver/solve_curve.hpp"
#include "tests/dravik/bootstrap/curve_risk.hpp"
#include "tests/dravik/bootstrap/quote_sheet.hpp"
#include "tests/dravik/time/dates.hpp"
#include "tests/support/results.hpp"

namespace dravik {
namespace {

constexpr Date today = sofr_market_date;

/// Every curve against every quote, so that a quote that a curve does not list must not move it either.
void expect_derivatives_of_rebuilt_curves(const QuoteSheet& sheet) {
    constexpr double shift = 1e-5;
    const ParentCurves curves = must(sheet.build_curves());
    for (const Quote* quote : sheet.quotes.sorted()) {
        // Both sheets are rebuilt in full, so a bump also reaches the curves that depend on the
        // one it is quoted for.
        const ParentCurves up = must(sheet.bumped(quote->identifier(), shift).build_curves());
        const ParentCurves down = must(sheet.bumped(quote->identifier(), -shift).build_curves());
        for (const auto& [index, curve] : curves) {
            for (const Date date : iso_dates("2025-05-01 2026-09-01 2029-01-01 2034-01-01")) {
                const double moved = must(up.at(index)->discount(date)) - must(down.at(index)->discount(date));
                const double slope = moved / (2 * shift);
                // The subscript gives 0 for a quote that the curve does not list, which is then
                // compared with the slope like the rest. The absolute part of the tolerance covers
                // slopes near 0, where the relative part vanishes.
                EXPECT_NEAR(factor_by_quote(*curve, date)[quote->identifier()], slope, 1e-7 + 1e-6 * std::abs(slope))
                    << to_string(index) << " at " << date << " by " << quote->identifier();
            }
        }
    }
}

SharedCurve only_curve(const MarketIndex& index, const QuoteRows& rows) {
    QuoteSheet sheet;
    sheet.add_curve(index, rows);
    return must(sheet.build_curves()).at(index);
}

TEST(Bootstrap, DepositsAndFuturesGiveTheirClosedForms) {
    const SharedCurve curve = only_curve(MarketIndex::SOFR, {{"FixedRateDeposit_USD_SOFR_9D", 0.043},
                                                             {"Future_USD_SOFR_H5", 95.8},
                                                             {"FixedRateDeposit_USD_SOFR_1Y_Actual365", -0.005}});
    // Nine days from 10 March is the 19th, the day on which the March future's period starts, so
    // the deposit's factor is also the base for the future.
    const double march = 1 / (1 + 0.043 * 9 / 360);
    EXPECT_NEAR(must(curve->discount(iso_date("2025-03-19"))), march, 1e-13);
    // A price of 95.8 means a rate of 100 - 95.8 = 4.2%, earned over the 91 days to 18 June.
    EXPECT_NEAR(must(curve->discount(iso_date("2025-06-18"))), march / (1 + 0.042 * 91 / 360), 1e-12);
    EXPECT_NEAR(must(curve->discount(iso_date("2026-03-10"))), 1 / 0.995, 1e-12);

    // This deposit compounds yearly over business days, of which there are 10 from 10 to 24 March,
    // in a year of 252.
    const SharedCurve cdi = only_curve(MarketIndex::CDI, {{"FixedRateDeposit_BRL_CDI_2W", 0.14}});
    EXPECT_NEAR(must(cdi->discount(iso_date("2025-03-24"))), std::pow(1.14, -10.0 / 252), 1e-12);
}

TEST(Bootstrap, BondsAtOneYieldGiveAFlatCurve) {
    QuoteSheet sheet;
    const MarketIndex govt = MarketIndex::other("Govt");
    // All three bonds yield 5% compounded twice a year: two are quoted by that yield, and the
    // middle one pays 5% and costs 100. The different coupons must not matter. On the curve's
    // 30/360 clock half-years are equally long, so years 1 and 7, which lie between pillars, can
    // be held to the same formula.
    sheet
        .add_curve(govt, {{"FixedRateBond_USD_Govt_2Y_Semiannual_0.01_AnchorYield_Thirty360", 0.05},
                          {"FixedRateBond_USD_Govt_5Y_Semiannual_0.05_AnchorPrice_Thirty360", 100.0},
                          {"FixedRateBond_USD_Govt_9Y_Semiannual_0.08_AnchorYield_Actual360_Thirty360", 0.05}})
        .day_counter = DayCounter::Thirty360;
    const SharedCurve curve = must(sheet.build_curves()).at(govt);
    for (const int year : {1, 2, 5, 7, 9})
        EXPECT_NEAR(must(curve->discount(must(today.advance(years(year))))), std::pow(1.025, -2 * year), 1e-13);
}

TEST(Bootstrap, OvernightSwapEqualsAHandSum) {
    const SharedCurve curve = only_curve(MarketIndex::SOFR, {{"OIS_USD_SOFR_2Y", 0.04}, {"OIS_USD_SOFR_1Y", 0.042}});
    const auto factor = [&](std::string_view date) { return must(curve->discount(iso_date(date))); };
    // Compounded overnight growth over a period is the ratio of the factors at its ends, less 1,
    // so the daily rates are not needed.
    const double first = factor("2025-03-12") / factor("2026-03-12") - 1;
    const double second = factor("2026-03-12") / factor("2027-03-12") - 1;
    const double accrual = 365.0 / 360;
    // The one-year swap has a single payment date, whose factor cancels, so the growth must be
    // 0.042 * 365 / 360 = 0.04258.
    EXPECT_NEAR(first, 0.042 * accrual, 1e-12);
    // The two-year swap nets to zero only over both years, and each year is discounted from its
    // payment date, two business days after the period ends.
    EXPECT_NEAR((first - 0.04 * accrual) * factor("2026-03-16") + (second - 0.04 * accrual) * factor("2027-03-16"), 0.0,
                1e-12);
    // The last node lies on the payment date and not on 12 March, where the last period ends,
    // because the curve is needed that far.
    EXPECT_EQ(curve->nodes()->back().date, iso_date("2027-03-16"));
}

TEST(Bootstrap, ASwapThatHasStartedLeavesOutWhatItHasPaid) {
    // The last field starts the swap five weeks back, on 3 February. Its first month ended and was
    // paid on 3 March, before the curve's date, so only the second month, from 3 March to 3 April,
    // still has a value.
    const std::string identifier = "OIS_USD_SOFR_2M_Monthly_Monthly_0_0___________-5W";
    QuoteSheet sheet;
    sheet.add_curve(MarketIndex::SOFR, {{identifier, 0.04}});
    // The first fixing asked for is that of 3 March. One from February would mean that the month
    // already paid was still being priced.
    EXPECT_EQ(error_of(sheet.build_curves()), "pricing calibration instrument '" + identifier +
                                                  "': Not found error: Missing SOFR overnight fixing for 2025-03-03");

    for (const Date date : iso_dates("2025-03-03 03-04 03-05 03-06 03-07"))
        sheet.fixings.insert(MarketIndex::SOFR, date, 0.05);
    // Monday to Thursday count one day each and Friday's rate counts three, up to 10 March. From
    // there the curve gives the growth, so the fixed growth divided by the factor at 3 April must
    // equal 1 + 0.04 * 31 / 360.
    const double fixed_growth = std::pow(1 + 0.05 / 360, 4) * (1 + 0.05 * 3 / 360);
    EXPECT_NEAR(must(must(sheet.build_curves()).at(MarketIndex::SOFR)->discount(iso_date("2025-04-03"))),
                fixed_growth / (1 + 0.04 * 31 / 360), 1e-12);
}

TEST(Bootstrap, QuotesInTextOrderGiveTheSameCurveAndLabels) {
    for (const auto interpolator : enum_values<Interpolator>) {
        QuoteSheet sheet{.quotes = sofr_quotes(), .curves = {sofr_curve_configuration()}};
        sheet.curves[0].interpolator = interpolator;
        const SharedCurve by_tenor = must(sheet.build_curves()).at(MarketIndex::SOFR);
        // Sorting the identifiers as text breaks the order by maturity, which the bootstrap must
        // then restore by itself.
        std::ranges::sort(sheet.curves[0].quotes);
        const SharedCurve by_text = must(sheet.build_curves()).at(MarketIndex::SOFR);

        const Date date = iso_date("2041-07-01");
        EXPECT_EQ(labels_of(*by_text), sofr_curve_configuration().quotes);
        // Compared without a tolerance, because once the instruments are sorted both solves do the
        // same arithmetic in the same order.
        EXPECT_EQ(must(by_text->discount(date)), must(by_tenor->discount(date)));
        EXPECT_EQ(factor_by_quote(*by_text, date), factor_by_quote(*by_tenor, date));
    }
}

TEST(Bootstrap, DerivativesEqualBumpAndRebuildForEveryKindOfInstrument) {
    for (const auto interpolator : enum_values<Interpolator>)
        expect_derivatives_of_rebuilt_curves(sheet_of_every_kind(interpolator, DayCounter::Actual365));
}

TEST(Bootstrap, DerivativesPassThroughACompositeAndListEachQuoteOnce) {
    const MarketIndex base = MarketIndex::other("Base");
    const MarketIndex spread = MarketIndex::other("Spread");
    QuoteSheet sheet;
    sheet.add_curve(base, {{"ZeroRate_USD_Base_1Y", 0.04}, {"ZeroRate_USD_Base_9Y", 0.035}});
    sheet.add_curve(spread, {{"DiscountFactor_USD_Spread_9Y", 0.98}});
    // The composite has no quotes of its own, so the swaps discounted on it must pass their
    // sensitivity on to the Base and Spread quotes.
    sheet.curves.push_back(CurveConfiguration::composite(MarketIndex::SOFR, base, spread));
    sheet.add_curve(MarketIndex::TermSOFR3m, {{"Swap_USD_TermSOFR3m_8Y", 0.045}, {"Swap_USD_TermSOFR3m_2Y", 0.04}});
    sheet.add_curve(MarketIndex::TermSOFR6m, {{"BasisSwap_USD_TermSOFR3m_TermSOFR6m_7Y", 0.001}});
    expect_derivatives_of_rebuilt_curves(sheet);

    // The curve's own quote comes first, followed by those of the curves it rests on. The Base and
    // Spread quotes reach it both through discounting and through the TermSOFR3m curve, yet are
    // listed once. The 2Y swap precedes the 8Y one although it was added after it.
    const std::vector<std::string> expected{
        "BasisSwap_USD_TermSOFR3m_TermSOFR6m_7Y", "ZeroRate_USD_Base_1Y",   "ZeroRate_USD_Base_9Y",
        "DiscountFactor_USD_Spread_9Y",           "Swap_USD_TermSOFR3m_2Y", "Swap_USD_TermSOFR3m_8Y"};
    EXPECT_EQ(labels_of(*must(sheet.build_curves()).at(MarketIndex::TermSOFR6m)), expected);
}

TEST(Bootstrap, DependsOnTheCurvesThatDiscountAndProjectItsInstruments) {
    using enum Currency;
    using enum StandardIndex;
    // Only direct dependencies count: SONIA names the GBP collateral curve but not SOFR, on which
    // that one rests. A curve is left out of its own set, as a solve supplies it itself.
    const std::map<MarketIndex, std::set<MarketIndex>> expected{
        {SOFR, {}},
        {TermSOFR3m, {SOFR}},
        {TermSOFR6m, {SOFR, TermSOFR3m}},
        {MarketIndex::other("Treasury"), {}},
        {MarketIndex::collateral(EUR, USD), {SOFR}},
        {TONAR, {}},
        {MarketIndex::collateral(JPY, USD), {SOFR, TONAR}},
        {MarketIndex::collateral(GBP, USD), {SOFR}},
        {SONIA, {MarketIndex::collateral(GBP, USD)}},
        {FedFunds, {SOFR, TONAR}},
    };
    QuoteSheet sheet = sheet_of_every_kind(Interpolator::LogLinear, DayCounter::Actual360);
    sheet.curves.push_back(CurveConfiguration::composite(FedFunds, SOFR, TONAR));
    // Looking up with at makes a curve that is added to the sheet, but not to the table above,
    // throw instead of passing unnoticed.
    for (const CurveConfiguration& curve : sheet.curves)
        EXPECT_EQ(must(PreparedCurve::prepare(curve, sheet.environment())).dependencies(),
                  expected.at(curve.market_index))
            << to_string(curve.market_index);
}

TEST(Bootstrap, ALargeNotionalIsSolvedAsFarAsRoundingAllows) {
    // The spot rate only sets the size of the won amounts, so the factor should not depend on it,
    // and a spot of 1 serves as the reference. At 1e9 the rounding of a double alone is about
    // 1e-7, so a fixed absolute limit on the residual that suits small amounts could not be
    // reached.
    const auto five_year_factor = [](double spot) {
        const MarketIndex won = MarketIndex::collateral(Currency::KRW, Currency::USD);
        QuoteSheet sheet{.quotes = sofr_quotes(), .curves = {sofr_curve_configuration()}};
        sheet.fx.insert(Currency::USD, Currency::KRW, spot);
        sheet.add_curve(won, {{"FixFloatCrossCurrencySwap_KRW_SOFR_USD_5Y", 0.025},
                              {"FixFloatCrossCurrencySwap_KRW_SOFR_USD_30Y", 0.02}});
        return must(must(sheet.build_curves()).at(won)->discount(iso_date("2030-03-10")));
    };
    for (const double spot : {1450.0, 25'000.0, 1e9})
        EXPECT_NEAR(five_year_factor(spot), five_year_factor(1.0), 1e-12) << spot;
}

TEST(Bootstrap, SaysWhyACurveCannotBeBuilt) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    // The rows go roughly from bad setup, through pricing, to failed solves. The 1Y and 12M swaps
    // share a pillar and are found although the 2Y stands between them in the list. The
    // zero-coupon bond at -5 would need a negative factor, and at a rate of -3 a year's growth of
    // about 1 - 3 is negative too. In a USDUSD forward both currencies are discounted alike, so no
    // change of the curve moves its value and the Jacobian is singular.
    const std::vector<std::pair<QuoteRows, std::string>> cases{
        {{}, "Not found error: Curve for index SOFR has no calibration instruments."},
        {{{"OIS_EUR_SOFR_1Y", 0.04}},
         "building calibration instrument 'OIS_EUR_SOFR_1Y' for curve SOFR: "
         "Invalid value error: OIS currency does not match its index"},
        {{{"OIS_USD_SOFR_1Y", 0.04}, {"OIS_USD_SOFR_2Y", 0.04}, {"OIS_USD_SOFR_12M", 0.04}},
         "Invalid value error: Curve SOFR needs strictly increasing pillar times, but quotes 'OIS_USD_SOFR_1Y' and "
         "'OIS_USD_SOFR_12M' share one"},
        {{{"FxForward_EURUSD_0D_AnchorForwardPoints", 0.0}},
         "Invalid value error: Curve SOFR needs pillar times after its reference date, but quote "
         "'FxForward_EURUSD_0D_AnchorForwardPoints' falls on 2025-03-10"},
        {{{"EquityCall_USD_ACME_1Y_Absolute_100", 0.2}},
         "pricing calibration instrument 'EquityCall_USD_ACME_1Y_Absolute_100': Invalid value error: Calibration "
         "Instrumet of type CalibrationInstrumentType::EquityCall is not supported for curve bootstrapping."},
        {{{"Swap_USD_TermSOFR3m_1Y", 0.04}},
         "pricing calibration instrument 'Swap_USD_TermSOFR3m_1Y': Not found error: Missing forward curve TermSOFR3m"},
        {{{"OIS_USD_SOFR_1M", 0.04}, {"Future_USD_SOFR_Z5", nan}},
         "Solver error: Residual of calibration instrument 'Future_USD_SOFR_Z5' is not finite"},
        {{{"FixedRateBond_USD_SOFR_1Y_Annual_0_AnchorPrice", -5.0}},
         "Solver error: Vector Newton step failed to improve residual"},
        {{{"OIS_USD_SOFR_5Y", -3.0}},
         "Solver error: Calibration instrument 'OIS_USD_SOFR_5Y' does not reprice after 200 iterations"},
        // Its residual is tiny beside the quote, but no discount factor makes it small.
        {{{"OIS_USD_SOFR_1Y", 1e300}, {"OIS_USD_SOFR_2Y", 1e300}},
         "Solver error: Calibration instrument 'OIS_USD_SOFR_1Y' does not reprice after 200 iterations"},
        {{{"FxForward_USDUSD_1Y_AnchorForwardPoints", 0.01}}, "Solver error: Singular Jacobian"},
        // Solved at the start, but with no sensitivity to be had.
        {{{"FxForward_USDUSD_1Y_AnchorForwardPoints", 0.0}}, "Solver error: Singular Jacobian"},
    };
    // Each row gets a fresh sheet, so no quote or curve is carried over to the next.
    for (const auto& [rows, error] : cases) {
        QuoteSheet sheet;
        sheet.add_curve(MarketIndex::SOFR, rows);
        EXPECT_EQ(error_of(sheet.build_curves()), error);
    }
}

TEST(Bootstrap, GivesUpOnMillenniaOfCoupons) {
    QuoteSheet sheet;
    // Quarterly coupons over 20000 years make 80,000 flows from a single quote, so limiting the
    // number of instruments would not catch this.
    sheet.add_curve(MarketIndex::SOFR, {{"FixedRateBond_USD_SOFR_20000Y_Quarterly_0.04", 0.04}});
    EXPECT_EQ(error_of(sheet.build_curves()), "Solver error: Calibration instruments have too many flows to be solved");
}

TEST(Bootstrap, DerivativesOfACurveOfManyPillarsEqualBumpAndRebuild) {
    // Enough weekly swaps that the curve keeps its Jacobian rather than its derivatives by quote.
    QuoteSheet sheet;
    QuoteRows rows;
    // The rates fall evenly from about 4% to 3% at week 520, so the curve is not flat and the
    // pillars differ in their slopes.
    for (int week = 1; week <= 520; ++week)
        rows.push_back({formatted("OIS_USD_SOFR_{}W", week), 0.04 - 0.01 * week / 520});
    sheet.add_curve(MarketIndex::SOFR, rows);
    const SharedCurve curve = must(sheet.build_curves()).at(MarketIndex::SOFR);

    constexpr double shift = 1e-5;
    // The first, an inner and the last pillar stand for the rest, because each quote checked costs
    // two more solves of 520 instruments.
    for (const char* quote : {"OIS_USD_SOFR_1W", "OIS_USD_SOFR_150W", "OIS_USD_SOFR_520W"}) {
        const SharedCurve up = must(sheet.bumped(quote, shift).build_curves()).at(MarketIndex::SOFR);
        const SharedCurve down = must(sheet.bumped(quote, -shift).build_curves()).at(MarketIndex::SOFR);
        for (const Date date : iso_dates("2025-03-20 2027-11-30 2034-12-01")) {
            const double slope = (must(up->discount(date)) - must(down->discount(date))) / (2 * shift);
            EXPECT_NEAR(factor_by_quote(*curve, date)[quote], slope, 1e-7 + 1e-6 * std::abs(slope))
                << quote << " at " << date;
        }
    }
}

TEST(Bootstrap, RefusesMoreInstrumentsThanOneSolveTakesBeforeBuildingAny) {
    QuoteRows rows;
    for (std::size_t week = 1; week <= max_calibration_instruments + 1; ++week)
        rows.push_back({formatted("OIS_USD_SOFR_{}W", week), 0.04});
    QuoteSheet sheet;
    const CurveConfiguration& curve = sheet.add_curve(MarketIndex::SOFR, rows);
    // One quote beyond the limit is enough, and the refusal already comes from prepare, without a
    // solve. The message spells out 3001 and 3000, so it has to change together with
    // max_calibration_instruments.
    EXPECT_EQ(error_of(PreparedCurve::prepare(curve, sheet.environment())),
              "Invalid value error: Curve SOFR has 3001 calibration instruments, and a bootstrap solves at most 3000");
}

TEST(Bootstrap, NamesWhatIsMissing) {
    QuoteSheet sheet;
    // This refers to the configuration inside the sheet, so the changes made through it below are
    // what build_curves sees.
    CurveConfiguration& curve = sheet.add_curve(MarketIndex::SOFR, {{"OIS_USD_SOFR_1Y", 0.04}});
    BootstrapEnvironment at_bid = sheet.environment();
    // The quotes on the sheet have no bid, so reading them at that level fails while the same
    // quote at the sheet's own level is found.
    at_bid.quote_level = QuoteLevel::Bid;
    EXPECT_EQ(error_of(PreparedCurve::prepare(curve, at_bid)),
              "reading Bid quote 'OIS_USD_SOFR_1Y' for curve SOFR: Not found error: No bid quote available");
    curve.quotes.push_back("OIS_USD_SOFR_2Y");
    EXPECT_EQ(error_of(sheet.build_curves()), "Not found error: Quote OIS_USD_SOFR_2Y not found in quotes.");
    // Replacing the whole configuration also drops its quotes, which a composite may not have.
    // Neither component is on the sheet, and the base is the one reported.
    curve = CurveConfiguration::composite(MarketIndex::SOFR, MarketIndex::ESTR, MarketIndex::SONIA);
    EXPECT_EQ(error_of(sheet.build_curves()), "Not found error: Composite component ESTR");
}

}  // namespace
}  // namespace dravik
