/*
 * Builds a small market for model tests: a SOFR curve from two equal 3% zero rates, a SOFR fixing
 * of 100 and, when quotes are given, one volatility cube or surface. Selection, calibration and
 * simulation all work on that one source, and the latter two also read the sheet's quotes at Mid.
 * basket dereferences the source, so it and calibrate need an object made by the three-argument
 * constructor.
 */
#include "tests/dravik/models/volatility_sheet.hpp"

#include "dravik/bootstrap/volatility_grids.hpp"
#include "tests/dravik/termstructures/sample_curves.hpp"
#include "tests/support/results.hpp"

namespace dravik {

VolatilitySheet::VolatilitySheet() : curve_{MarketIndex::SOFR, must(yearly_zero_rates({0.03, 0.03}).build())} {
    sheet_.fixings.insert(MarketIndex::SOFR, sofr_market_date, 100.0);
}

VolatilitySheet::VolatilitySheet(VolatilityShape shape, VolatilityType type, const QuoteRows& rows)
    : VolatilitySheet() {
    const VolatilityConfiguration grid{
        .market_index = MarketIndex::SOFR, .volatility_type = type, .quotes = sheet_.add_quotes(rows)};
    source_ = shape == VolatilityShape::Cube
                  ? must(build_volatility_cube({grid}, sheet_.quotes, QuoteLevel::Mid)).cube
                  : must(build_volatility_surface({grid}, sheet_.quotes, QuoteLevel::Mid)).surface;
}

Result<SelectedBasket> VolatilitySheet::basket(const CalibrationBasket& filters) const {
    return select_calibration_basket(filters, *source_);
}

Result<std::vector<HullWhiteCalibrationRow>> VolatilitySheet::calibrate(double alpha,
                                                                        const CalibrationBasket& filters) const {
    DRAVIK_TRY(const SelectedBasket selected, basket(filters));
    return calibrate_hull_white(alpha, *curve_.curve, selected, sheet_.quotes, QuoteLevel::Mid);
}

Result<Simulation> VolatilitySheet::simulate(const SimulationConfiguration& configuration) const {
    return setup_simulation(configuration, {&curve_, source_.get(), sheet_.quotes, QuoteLevel::Mid, sheet_.fixings});
}

VolatilitySheet ten_swaptions() {
    QuoteRows rows;
    // The level falls by two basis points a year, from 0.0098 at one year to 0.0080 at ten, so no
    // two expiries share a quote and a mix-up of them would show.
    for (int expiry = 1; expiry <= 10; ++expiry)
        rows.emplace_back(formatted("swaption_USD_SOFR_{}Y_5Y_Atm_Normal", expiry), 0.0100 - 0.0002 * expiry);
    return {VolatilityShape::Cube, VolatilityType::Normal, rows};
}

}  // namespace dravik
