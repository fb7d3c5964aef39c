/*
 * Rebuilds a curve from the dates and discount factors of its nodes under another day counter, so
 * that the factors at the nodes stay and only the values between them can change.
 */
#include "dravik/termstructures/elements.hpp"

#include "dravik/termstructures/discount_term_structure.hpp"

namespace dravik {

Result<SharedCurve> DiscountCurveElement::to_discount_curve(DayCounter day_counter) const {
    std::optional<std::vector<CurveNode>> nodes = curve->nodes();
    if (!nodes) return fail::invalid_value("Curve has no nodes");
    // A zero curve need not have a pillar on its reference date.
    if (nodes->front().date > curve->reference_date()) nodes->insert(nodes->begin(), {curve->reference_date(), 1.0});

    // No pillars are given, so the new curve's pillars are its own factors after the first,
    // unlabelled: the labels of the source curve's quotes are not carried over.
    MakeDiscountTermStructure maker{
        .day_counter = day_counter, .interpolator = Interpolator::LogLinear, .enable_extrapolation = true};
    for (const CurveNode& node : *nodes) {
        maker.dates.push_back(node.date);
        maker.discount_factors.push_back(node.discount_factor);
    }
    return maker.build();
}

}  // namespace dravik
