/*
 * Reads a curve's labels and its sensitivities by quote for the bootstrap tests. The curve gives
 * weights on its coefficients, which it then converts to pillars.
 */
#include "tests/dravik/bootstrap/curve_risk.hpp"

#include "tests/support/results.hpp"

namespace dravik {

std::vector<std::string> labels_of(const YieldTermStructure& curve) {
    return {curve.pillar_labels().begin(), curve.pillar_labels().end()};
}

std::map<std::string, double> factor_by_quote(const YieldTermStructure& curve, Date date) {
    std::vector<Weight> weights;
    must(curve.discount(date, &weights));
    std::vector<double> by_coefficient(curve.coefficient_count());
    // A coefficient may occur in several weights, so they are added and not assigned.
    for (const auto [coefficient, derivative] : weights)
        by_coefficient[coefficient] += derivative;
    std::vector<double> by_pillar(curve.pillar_count());
    curve.to_pillar_derivatives(by_coefficient, by_pillar);
    std::map<std::string, double> by_quote;
    // Adding keeps the whole sensitivity should two pillars share a label.
    for (std::size_t i = 0; i < by_pillar.size(); ++i)
        by_quote[curve.pillar_labels()[i]] += by_pillar[i];
    return by_quote;
}

}  // namespace dravik
