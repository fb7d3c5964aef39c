#pragma once

#include <memory>
#include <vector>

#include "dravik/models/simulation.hpp"
#include "tests/dravik/bootstrap/quote_sheet.hpp"

namespace dravik {

/// A SOFR curve that is flat at 3% continuous under Actual365, and one surface or cube.
class VolatilitySheet {
public:
    VolatilitySheet();
    VolatilitySheet(VolatilityShape shape, VolatilityType type, const QuoteRows& rows);

    Result<SelectedBasket> basket(const CalibrationBasket& filters = {}) const;
    Result<std::vector<HullWhiteCalibrationRow>> calibrate(double alpha, const CalibrationBasket& filters = {}) const;

    /// SOFR stands at 100, for a model that needs a spot.
    Result<Simulation> simulate(const SimulationConfiguration& configuration) const;

private:
    QuoteSheet sheet_;
    DiscountCurveElement curve_;
    std::shared_ptr<const VolatilitySource> source_;
};

/// Normal volatilities, at the money, of swaptions on five years that expire in each of the next ten.
VolatilitySheet ten_swaptions();

}  // namespace dravik
