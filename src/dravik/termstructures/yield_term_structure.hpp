#pragma once

#include <cstddef>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dravik/ad/weight.hpp"
#include "dravik/core/result.hpp"
#include "dravik/indices/compounding.hpp"
#include "dravik/time/date.hpp"
#include "dravik/time/day_counter.hpp"
#include "dravik/time/frequency.hpp"

namespace dravik {

struct CurveNode {
    Date date;
    double discount_factor;
    /// That of the node's own quote, if it has one. It lasts as long as the curve.
    std::string_view label;
};

/// Discount factors, or survival probabilities, by date. A curve is immutable and holds plain doubles, so that any
/// number of valuations and threads can share it. One that needs risk reads it through a `CurveView`.
///
/// Risk passes through a curve in two steps. A discount factor depends on a few of the curve's *coefficients* (see
/// `Interpolant`), and a lookup that is handed `weights` appends those derivatives. The coefficients in turn depend on
/// all the *pillars*, the quotes that the curve was built from. So a reader sums its derivatives by coefficient, and
/// calls `to_pillar_derivatives` once on the sum.
class YieldTermStructure {
public:
    virtual ~YieldTermStructure() = default;

    Date reference_date() const { return reference_date_; }
    DayCounter day_counter() const { return day_counter_; }

    /// The curve's own measure of time: years since its reference date, under its day counter.
    double time_of(Date date) const { return year_fraction(day_counter_, reference_date_, date); }

    /// Finite and positive, and exactly 1 at the reference date. Fails before that date, and beyond the nodes unless
    /// the curve extrapolates.
    Result<double> discount(Date date, std::vector<Weight>* weights = nullptr) const {
        return date < reference_date_ ? discount_before_reference(date) : discount_at_time(time_of(date), weights);
    }

    Result<double> discount_at_time(double time, std::vector<Weight>* weights = nullptr) const {
        return factor_at(time, Purpose::Valuation, weights);
    }

    /// The factor as a bootstrap reads it, from its trial curve and from finished ones alike: discount factors are
    /// extrapolated both ways whatever the curve's setting, and may come out zero or negative. Zero rates keep their
    /// limits.
    Result<double> calibration_discount(double time, std::vector<Weight>* weights = nullptr) const {
        return factor_at(time, Purpose::Calibration, weights);
    }

    /// Annualised under the curve's day counter, which need not be that of the index it projects.
    Result<double> forward_rate(Date start, Date end, Compounding compounding, Frequency frequency) const;

    /// What this kind of curve refuses of a forward period before it looks at its factors.
    virtual Result<> check_forward_period(Date start, Date end) const;

    /// The simple rate between two times. Where they coincide, the rate over the instant that follows.
    virtual Result<double> forward_rate_at_times(double start, double end) const;

    /// In order of date. Nothing for a composite.
    virtual std::optional<std::vector<CurveNode>> nodes() const = 0;

    /// One for each pillar. A label may repeat, where a quote reaches the curve by several ways; it is empty where the
    /// curve was built without labels.
    std::span<const std::string> pillar_labels() const { return pillar_labels_; }
    std::size_t pillar_count() const { return pillar_labels_.size(); }

    virtual std::size_t coefficient_count() const = 0;

    /// The chain rule from one derivative for each coefficient, which it uses up, to one for each pillar.
    virtual void to_pillar_derivatives(std::span<double> by_coefficient, std::span<double> by_pillar) const = 0;

    /// How many interpolated curves a lookup multiplies together.
    virtual std::size_t component_count() const { return 1; }

protected:
    enum class Purpose { Valuation, Calibration };

    YieldTermStructure(Date reference_date, DayCounter day_counter, std::vector<std::string> pillar_labels);

    static Result<double> checked_factor(double factor) {
        if (factor > 0.0 && factor <= std::numeric_limits<double>::max()) [[likely]]
            return factor;
        return unusable_factor();
    }

private:
    static Failure<> unusable_factor();

    virtual Result<double> factor_at(double time, Purpose purpose, std::vector<Weight>* weights) const = 0;
    virtual Result<double> discount_before_reference(Date date) const = 0;

    Date reference_date_;
    DayCounter day_counter_;
    std::vector<std::string> pillar_labels_;
};

using SharedCurve = std::shared_ptr<const YieldTermStructure>;

}  // namespace dravik
