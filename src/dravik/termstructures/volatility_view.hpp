#pragma once

#include <vector>

#include "dravik/ad/variables.hpp"
#include "dravik/termstructures/sensitivity.hpp"
#include "dravik/termstructures/volatility_source.hpp"

namespace dravik {

/// To a volatility source what a `CurveView` is to a curve. Keys are plain doubles: a volatility has sensitivities to
/// the quoted volatilities, and none to the strike or forward at which it was read.
class VolatilityView {
public:
    explicit VolatilityView(const VolatilitySource& source)
        : source_(&source), nodes_(source.quote_identifiers().size()) {}

    const VolatilitySource& source() const { return *source_; }

    Result<Real> volatility(OptionTerm term, double key) const;
    Result<Real> volatility_at_strike(OptionTerm term, double strike, double forward) const;

    /// For an option on an FX pair. `inverted` says that the surface is that of the opposite pair, which is then read
    /// at the reciprocals of the strike and the forward.
    Result<Real> fx_volatility(bool inverted, Date expiry, double strike, double forward) const;

    /// After the sweep: one entry for each quote, in the source's order.
    Result<> append_sensitivities(const Recording& recording, std::vector<Sensitivity>& sensitivities) const;

private:
    const VolatilitySource* source_;
    Variables nodes_;
};

}  // namespace dravik
