/*
 * Builds test markets from rows of quote identifiers and mid levels, and bootstraps curves from
 * them. Adding a curve stores its quotes and appends a configuration that names them, and
 * build_curves later walks the configurations in that order, handing each build the curves
 * finished before it. The order of the add_curve calls therefore matters: a curve whose
 * instruments name another index goes after that index's curve. Since configurations refer to
 * quotes by identifier, a bumped copy rebuilds with the same configurations and one changed level.
 */
#include "tests/dravik/bootstrap/quote_sheet.hpp"

#include "dravik/quotes/quote_identifier.hpp"
#include "tests/support/results.hpp"

namespace dravik {
namespace {

void add_dollar_curves(QuoteSheet& sheet) {
    // Calendar days are used, weekends included, and the rate rises with age: 0.0431 for
    // 2025-03-09 up to 0.044 for 2025-02-28.
    for (int days_ago = 1; days_ago <= 10; ++days_ago)
        sheet.fixings.insert(MarketIndex::SOFR, sofr_market_date.add_days(-days_ago), 0.043 + 0.0001 * days_ago);
    sheet.add_curve(MarketIndex::SOFR, {{"OIS_USD_SOFR_10Y", 0.039},
                                        {"OIS_USD_SOFR_1M", 0.043},
                                        {"OIS_USD_SOFR_1Y_Quarterly_Quarterly_0_________________5", 0.041},
                                        {"OIS_USD_SOFR_2Y__________________Simple", 0.0393},
                                        {"OIS_USD_SOFR_3M_______________-1W", 0.0427},
                                        {"OIS_USD_SOFR_3Y_Semiannual____Thirty360______________2_3_true", 0.0388},
                                        {"OIS_USD_SOFR_5Y_______________________MaturityDate", 0.0385},
                                        {"OIS_USD_SOFR_6M__________Unadjusted", 0.0421}});
    sheet.add_curve(MarketIndex::TermSOFR3m, {{"Swap_USD_TermSOFR3m_10Y", 0.0405},
                                              {"Swap_USD_TermSOFR3m_2Y", 0.041},
                                              {"Future_USD_TermSOFR3m_U5", 95.85},
                                              {"Future_USD_TermSOFR3m_M5", 95.7},
                                              {"FixedRateDeposit_USD_TermSOFR3m_3M", 0.044},
                                              {"FixedRateDeposit_USD_TermSOFR3m_1M_Actual365", 0.0445},
                                              {"Swap_USD_TermSOFR3m_5Y_Annual__0_Thirty360", 0.0406}});
    // These basis swaps name TermSOFR3m and SOFR as their other leg, so both of those curves have
    // to be added first.
    sheet.add_curve(MarketIndex::TermSOFR6m, {{"BasisSwap_USD_TermSOFR3m_TermSOFR6m_10Y__Semiannual", 0.0012},
                                              {"BasisSwap_USD_TermSOFR6m_SOFR_1Y_Semiannual", -0.002},
                                              {"BasisSwap_USD_TermSOFR3m_TermSOFR6m_4Y__Semiannual", 0.001}});
    sheet.add_curve(MarketIndex::other("Treasury"),
                    {{"FixedRateBond_USD_Treasury_10Y_Semiannual_0.04_AnchorYield", 0.043},
                     {"FixedRateBond_USD_Treasury_2Y_Annual_0.035_AnchorPrice", 99.1},
                     {"FixedRateBond_USD_Treasury_5Y_Quarterly_0.05_AnchorYield_Thirty360_Actual365", 0.041}});
}

void add_foreign_curves(QuoteSheet& sheet) {
    using enum Currency;
    sheet.fx.insert(EUR, USD, 1.08);
    sheet.fx.insert(USD, JPY, 150.0);
    sheet.fx.insert(GBP, USD, 1.29);
    // An outright level is the whole forward price and points are an amount relative to spot,
    // hence 1.1 beside 0.0052.
    sheet.add_curve(MarketIndex::collateral(EUR, USD), {{"FixFloatCrossCurrencySwap_EUR_SOFR_USD_5Y", 0.023},
                                                        {"FxForward_EURUSD_1Y_AnchorOutrightPrice", 1.1},
                                                        {"FxForward_EURUSD_3M_AnchorForwardPoints", 0.0052}});
    sheet.add_curve(
        MarketIndex::TONAR,
        {{"ZeroRate_JPY_TONAR_5Y", 0.011}, {"ZeroRate_JPY_TONAR_1Y", 0.007}, {"ZeroRate_JPY_TONAR_10Y", 0.014}});
    // TONAR is added just above because these swaps name it. The 3Y swap puts the dollar leg first
    // and the 10Y the yen leg, and their levels have opposite signs.
    sheet.add_curve(MarketIndex::collateral(JPY, USD), {{"FloatFloatCrossCurrencySwap_JPY_TONAR_SOFR_USD_10Y", -0.005},
                                                        {"FloatFloatCrossCurrencySwap_USD_SOFR_TONAR_JPY_3Y", 0.004},
                                                        {"FxForward_USDJPY_6M_AnchorForwardPoints", -2.9}});
    sheet.add_curve(MarketIndex::collateral(GBP, USD),
                    {{"FixFloatCrossCurrencySwap_GBP_SOFR_USD_7Y_Annual__Actual365", 0.041},
                     {"FxForward_GBPUSD_1Y_AnchorOutrightPrice", 1.288}});
    sheet.add_curve(MarketIndex::SONIA,
                    {{"Swap_GBP_SONIA_7Y", 0.04}, {"OIS_GBP_SONIA_1Y", 0.042}, {"Swap_GBP_SONIA_3Y", 0.0405}});
}

}  // namespace

// Only the mid is filled in, so reading another side of such a quote fails.
Quote mid_quote(std::string_view identifier, double mid) {
    return {must(parse_quote_identifier(identifier)), {.mid = mid}};
}

std::vector<std::string> QuoteSheet::add_quotes(const QuoteRows& rows) {
    std::vector<std::string> identifiers;
    for (const auto& [identifier, level] : rows) {
        quotes.insert(mid_quote(identifier, level));
        identifiers.push_back(identifier);
    }
    return identifiers;
}

// Fields other than the index and the quotes keep their defaults, and a caller changes them
// through the returned reference before building.
CurveConfiguration& QuoteSheet::add_curve(const MarketIndex& index, const QuoteRows& rows) {
    return curves.emplace_back(CurveConfiguration{.market_index = index, .quotes = add_quotes(rows)});
}

// The identifier must already be on the sheet with a mid level, as neither is checked here.
double QuoteSheet::mid(std::string_view identifier) const {
    return quotes.get(identifier)->levels.mid.value();
}

QuoteSheet QuoteSheet::bumped(std::string_view identifier, double shift) const {
    QuoteSheet sheet = *this;
    // Relies on the insert replacing the level stored under the same identifier. The shift is in
    // the quote's own units: 0.0001 takes 0.039 to 0.0391, and this sheet keeps 0.039.
    sheet.quotes.insert(mid_quote(identifier, mid(identifier) + shift));
    return sheet;
}

Result<ParentCurves> QuoteSheet::build_curves() const {
    ParentCurves built;
    for (const CurveConfiguration& configuration : curves) {
        DRAVIK_TRY(const PreparedCurve prepared, PreparedCurve::prepare(configuration, environment()));
        DRAVIK_TRY(SharedCurve curve, prepared.build(built));
        built.emplace(configuration.market_index, std::move(curve));
    }
    return built;
}

QuoteSheet sheet_of_every_kind(Interpolator interpolator, DayCounter day_counter) {
    QuoteSheet sheet;
    add_dollar_curves(sheet);
    add_foreign_curves(sheet);
    // Runs after both groups are added, so that every curve gets the same interpolator and day
    // counter.
    for (CurveConfiguration& curve : sheet.curves) {
        curve.interpolator = interpolator;
        curve.day_counter = day_counter;
    }
    return sheet;
}

}  // namespace dravik
