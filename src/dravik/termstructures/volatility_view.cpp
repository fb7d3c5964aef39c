/*
 * Reads volatilities as differentiable values and turns a finished recording into sensitivities.
 * Each read hands the source a weight list supplied by `nodes_`, and once the recording has been
 * swept, `append_sensitivities` pairs the derivatives of `nodes_` with the source's quote
 * identifiers.
 */
#include "dravik/termstructures/volatility_view.hpp"

namespace dravik {

Result<Real> VolatilityView::volatility(OptionTerm term, double key) const {
    return nodes_.evaluate([&](std::vector<Weight>* weights) { return source_->volatility(term, key, weights); });
}

Result<Real> VolatilityView::volatility_at_strike(OptionTerm term, double strike, double forward) const {
    return nodes_.evaluate(
        [&](std::vector<Weight>* weights) { return source_->volatility_at_strike(term, strike, forward, weights); });
}

Result<Real> VolatilityView::fx_volatility(bool inverted, Date expiry, double strike, double forward) const {
    const OptionTerm term = source_->term_at(expiry);
    // A strike of 1.25 is read at 1 / 1.25 = 0.8 on an inverted surface, so neither strike nor
    // forward may be zero there.
    return inverted ? volatility_at_strike(term, 1.0 / strike, 1.0 / forward)
                    : volatility_at_strike(term, strike, forward);
}

Result<> VolatilityView::append_sensitivities(const Recording& recording,
                                              std::vector<Sensitivity>& sensitivities) const {
    DRAVIK_TRY(const std::vector<double> derivatives, nodes_.derivatives(recording));
    append_labelled(sensitivities, source_->quote_identifiers(), derivatives);
    return {};
}

}  // namespace dravik
