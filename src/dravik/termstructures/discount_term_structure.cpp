/*
 * Builds a discount curve from dates and factors, interpolating between them in time. `build`
 * checks and sorts the input, and the curve then keeps the nodes beside an interpolant made from
 * them. Derivatives travel the other way: from interpolant coefficients to nodes, and from there
 * to the quotes behind the curve if the maker supplied pillars. Valuation and calibration share
 * one lookup but differ in what they accept.
 */
#include "dravik/termstructures/discount_term_structure.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "dravik/core/fault.hpp"
#include "dravik/math/interpolant.hpp"

namespace dravik {
namespace {

// Times count from the first node, so the nodes must already be sorted and not empty.
Interpolant interpolant_through(std::span<const CurveNode> nodes, const MakeDiscountTermStructure& maker) {
    std::vector<double> times(nodes.size());
    std::vector<double> factors(nodes.size());
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        times[i] = year_fraction(maker.day_counter, nodes.front().date, nodes[i].date);
        factors[i] = nodes[i].discount_factor;
    }
    return {maker.interpolator, std::move(times), std::move(factors)};
}

class DiscountTermStructure final : public YieldTermStructure {
public:
    // Without pillars, each node after the reference gets an empty label, so the pillar count
    // still matches the nodes. `nodes_` is declared after `factors_`, so the nodes are moved only
    // once the interpolant has been built from them.
    DiscountTermStructure(std::vector<CurveNode> nodes, const MakeDiscountTermStructure& maker)
        : YieldTermStructure(nodes.front().date, maker.day_counter,
                             maker.pillars ? maker.pillars->labels : std::vector<std::string>(nodes.size() - 1)),
          factors_(interpolant_through(nodes, maker)),
          enable_extrapolation_(maker.enable_extrapolation),
          nodes_(std::move(nodes)) {
        if (!maker.pillars) return;
        sensitivities_ = maker.pillars->sensitivities;
        ensure(sensitivities_ && sensitivities_->node_count() == nodes_.size() - 1 &&
                   sensitivities_->quote_count() == pillar_count(),
               "a curve's sensitivities have a node for each later node and a quote for each label");
        // Labels start at the reference node only when that node is quoted. For labels A and B
        // they go to nodes 0 and 1 then, and to nodes 1 and 2 otherwise.
        const std::size_t first_quoted = maker.pillars->reference_is_quoted ? 0 : 1;
        // Stops at the shorter of the two lists, since the number of quotes need not equal the
        // number of nodes.
        for (std::size_t i = 0; i < pillar_count() && first_quoted + i < nodes_.size(); ++i)
            nodes_[first_quoted + i].label = pillar_labels()[i];
    }

    std::optional<std::vector<CurveNode>> nodes() const override { return nodes_; }
    std::size_t coefficient_count() const override { return factors_.coefficient_count(); }

    void to_pillar_derivatives(std::span<double> by_coefficient, std::span<double> by_pillar) const override {
        ensure(by_pillar.size() == pillar_count(), "there is one derivative for each pillar");
        // The first ordinate is the reference date's factor, which is fixed at 1 and depends on no
        // quote, so its derivative is dropped.
        const std::span<const double> by_node = factors_.fold_onto_ordinates(by_coefficient).subspan(1);
        // Here each later node is its own pillar, so the derivatives by node are already the
        // answer.
        if (!sensitivities_) {
            std::ranges::copy(by_node, by_pillar.begin());
            return;
        }
        sensitivities_->to_quote_derivatives(by_node, by_pillar);
    }

private:
    Result<double> factor_at(double time, Purpose purpose, std::vector<Weight>* weights) const override {
        // Exact, and without weights: `build` lets the first factor differ from 1 by up to 1e-12,
        // and that difference must not show at the reference date.
        if (time == 0.0) return 1.0;
        // Calibration may extrapolate whatever the curve's setting, and its factor skips the
        // checks below, which apply to valuations.
        if (purpose == Purpose::Calibration) return factors_.value_at(time, true, weights);
        if (time < 0.0) return fail::invalid_value("Time must be non-negative");
        DRAVIK_TRY(const double factor, factors_.value_at(time, enable_extrapolation_, weights));
        return checked_factor(factor);
    }

    Result<double> discount_before_reference(Date) const override {
        return fail::invalid_value("Date needs to be greater than reference date");
    }

    Interpolant factors_;
    bool enable_extrapolation_;
    std::vector<CurveNode> nodes_;
    /// Shared with the maker, and with every curve made from it.
    std::shared_ptr<const NodeSensitivities> sensitivities_;
};

}  // namespace

Result<SharedCurve> MakeDiscountTermStructure::build() const {
    if (dates.size() != discount_factors.size())
        return fail::invalid_value("Dates and discount_factors need to have the same size");
    if (dates.empty()) return fail::invalid_value("Discount curve needs at least its reference date");

    std::vector<CurveNode> nodes(dates.size());
    for (std::size_t i = 0; i < nodes.size(); ++i)
        nodes[i] = {dates[i], discount_factors[i]};
    // Dates and factors are sorted as pairs, so each factor stays with its date. The stable sort
    // keeps nodes of equal date in the order they were given.
    if (!std::ranges::is_sorted(dates)) std::ranges::stable_sort(nodes, {}, &CurveNode::date);
    // Tested after the sort, so it concerns the earliest date and not the first one given. Written
    // as a negated comparison so that a NaN factor fails as well.
    if (!(std::abs(nodes.front().discount_factor - 1.0) <= 1e-12))
        return fail::invalid_value("First discount factor needs to be 1.0");
    return std::make_shared<const DiscountTermStructure>(std::move(nodes), *this);
}

}  // namespace dravik
