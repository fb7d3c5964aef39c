/*
 * Multiplies the discount factors of two curves and presents the product as one curve. Everything
 * that is listed by position, such as labels, coefficients and derivatives, has the base's part
 * first and the spread's after it. The factory checks that the parts fit together before it builds
 * the curve, which then passes each lookup to both parts and combines their weights by the product
 * rule.
 */
#include "dravik/termstructures/composite_curve.hpp"

#include <utility>

#include "dravik/core/fault.hpp"

namespace dravik {
namespace {

std::vector<std::string> labels_of(const YieldTermStructure& base, const YieldTermStructure& spread) {
    std::vector<std::string> labels(base.pillar_labels().begin(), base.pillar_labels().end());
    labels.insert(labels.end(), spread.pillar_labels().begin(), spread.pillar_labels().end());
    return labels;
}

/// Its coefficients, like its pillars, are the base's followed by the spread's.
class CompositeCurve final : public YieldTermStructure {
public:
    // The base class is initialised first, so it reads both parts before they are moved into the
    // members. The counts after that must use `base_` and `spread_`, and depend on the order in
    // which the members are declared.
    CompositeCurve(SharedCurve base, SharedCurve spread)
        : YieldTermStructure(base->reference_date(), base->day_counter(), labels_of(*base, *spread)),
          base_(std::move(base)),
          spread_(std::move(spread)),
          base_coefficients_(base_->coefficient_count()),
          coefficient_count_(base_coefficients_ + spread_->coefficient_count()),
          component_count_(base_->component_count() + spread_->component_count()) {}

    // The product has no node list of its own to offer.
    std::optional<std::vector<CurveNode>> nodes() const override { return std::nullopt; }
    std::size_t coefficient_count() const override { return coefficient_count_; }
    std::size_t component_count() const override { return component_count_; }

    // Each part converts its own stretch of both spans, so neither needs to know that it belongs
    // to a composite.
    void to_pillar_derivatives(std::span<double> by_coefficient, std::span<double> by_pillar) const override {
        ensure(by_coefficient.size() == coefficient_count_ && by_pillar.size() == pillar_count(),
               "there is one derivative for each coefficient and each pillar");
        const std::size_t base_pillars = base_->pillar_count();
        base_->to_pillar_derivatives(by_coefficient.first(base_coefficients_), by_pillar.first(base_pillars));
        spread_->to_pillar_derivatives(by_coefficient.subspan(base_coefficients_), by_pillar.subspan(base_pillars));
    }

private:
    Result<double> factor_at(double time, Purpose purpose, std::vector<Weight>* weights) const override {
        // Passes the purpose on, so that during calibration both parts are read by their
        // calibration lookup too.
        const auto factor_of = [&](const YieldTermStructure& part) {
            return purpose == Purpose::Valuation ? part.discount_at_time(time, weights)
                                                 : part.calibration_discount(time, weights);
        };
        // Marks the start of the weights from both parts. `of_base` is opened after the spread has
        // been read, so it covers the base's weights alone.
        const WeightRun of_both(weights);
        DRAVIK_TRY(const double spread, factor_of(*spread_));
        const WeightRun of_base(weights);
        DRAVIK_TRY(const double base, factor_of(*base_));

        // Product rule: the derivative of spread * base by a base coefficient is the base's own
        // derivative times the spread factor. Base indices already count from the start and stay
        // as they are.
        for (Weight& weight : of_base.appended())
            weight.derivative *= spread;
        // The spread's weights are those in `of_both` that precede the base's. Their indices move
        // up past the base's coefficients. With three base coefficients and a base factor of 0.95,
        // a spread weight of index 1 and derivative 0.5 becomes index 4 and derivative 0.475.
        for (Weight& weight : of_both.appended().first(of_both.appended().size() - of_base.appended().size()))
            weight = {base_coefficients_ + weight.index, weight.derivative * base};
        // The product is checked only for a valuation; a calibration gets it as it is.
        return purpose == Purpose::Valuation ? checked_factor(spread * base) : spread * base;
    }

    // Leaves it to the parts whether such a date has a factor; if either fails, so does the
    // composite.
    Result<double> discount_before_reference(Date date) const override {
        DRAVIK_TRY(const double spread, spread_->discount(date));
        DRAVIK_TRY(const double base, base_->discount(date));
        return spread * base;
    }

    SharedCurve base_;
    SharedCurve spread_;
    std::size_t base_coefficients_;
    std::size_t coefficient_count_;
    std::size_t component_count_;
};

}  // namespace

Result<SharedCurve> make_composite_curve(SharedCurve base, SharedCurve spread) {
    // Lookups hand the same time to both parts, so a time must mean the same date in each.
    if (base->reference_date() != spread->reference_date() || base->day_counter() != spread->day_counter())
        return fail::invalid_value("Composite curves require matching reference dates and day counters");
    // A part that is itself a composite brings in its whole count. Using one plain curve twice,
    // then that result twice, and so on, reaches 256 at the eighth link, and the ninth fails.
    DRAVIK_CHECK(check_composite_components(base->component_count() + spread->component_count()));
    return std::make_shared<const CompositeCurve>(std::move(base), std::move(spread));
}

Result<> check_composite_components(std::size_t count) {
    if (count <= max_composite_components) return {};
    return fail::invalid_value("Composite curves can combine at most {} curves", max_composite_components);
}

}  // namespace dravik
