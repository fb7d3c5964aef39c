/*
 * Builds and evaluates a curve of zero rates interpolated over time. `build` validates the inputs
 * and turns dates into year fractions; a lookup then interpolates a rate, compounds it to the
 * requested time and inverts the growth into a discount factor. Derivatives travel beside the
 * value: a lookup scales the interpolant's weights to the factor, and `to_pillar_derivatives`
 * later folds their sums onto the pillar rates.
 */
#include "dravik/termstructures/zero_rate_term_structure.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

#include "dravik/ad/fwd.hpp"
#include "dravik/core/fault.hpp"
#include "dravik/math/interpolant.hpp"

namespace dravik {
namespace {

class ZeroRateTermStructure final : public YieldTermStructure {
public:
    // Absent labels become one empty string for each time, so that `pillar_count` still matches
    // the rates and `nodes` can index them. The base is initialised first, which is why
    // `times.size()` is read before `times` is moved.
    ZeroRateTermStructure(std::vector<double> times, const MakeZeroRateTermStructure& maker)
        : YieldTermStructure(
              maker.reference_date, maker.definition.day_counter,
              maker.pillar_labels.empty() ? std::vector<std::string>(times.size()) : maker.pillar_labels),
          rates_(maker.interpolator, std::move(times), maker.zero_rates),
          definition_(maker.definition),
          enable_extrapolation_(maker.enable_extrapolation),
          dates_(maker.dates) {}

    Result<> check_forward_period(Date start, Date end) const override {
        if (start >= end) return fail::invalid_value("Forward end date must follow its start");
        return {};
    }

    Result<double> forward_rate_at_times(double start, double end) const override {
        if (start > end) return fail::invalid_value("Forward end time must not precede its start");
        // Equal times are allowed here, unlike equal dates above, and would give 0 / 0 without
        // this widening.
        if (end - start < 1e-14) end = start + 1e-8;
        DRAVIK_TRY(const double at_start, discount_at_time(start));
        DRAVIK_TRY(const double at_end, discount_at_time(end));
        return (at_start / at_end - 1.0) / (end - start);
    }

    std::optional<std::vector<CurveNode>> nodes() const override {
        std::vector<CurveNode> nodes;
        for (const Date date : dates_) {
            const Result<double> factor = discount(date);
            // One pillar without a usable factor withholds the whole list.
            if (!factor) return std::nullopt;
            // One node is pushed for each date, so the size before the push is the index of the
            // current pillar.
            nodes.push_back({date, *factor, pillar_labels()[nodes.size()]});
        }
        return nodes;
    }

    std::size_t coefficient_count() const override { return rates_.coefficient_count(); }

    void to_pillar_derivatives(std::span<double> by_coefficient, std::span<double> by_pillar) const override {
        // The copy below does not check the size of its destination.
        ensure(by_pillar.size() == pillar_count(), "there is one derivative for each pillar");
        std::ranges::copy(rates_.fold_onto_ordinates(by_coefficient), by_pillar.begin());
    }

private:
    Result<double> zero_rate_at_time(double time, std::vector<Weight>* weights) const {
        // NaN has to be refused here, because it fails both comparisons of the range test below
        // and would pass as within range.
        if (!std::isfinite(time) || time < 0.0)
            return fail::invalid_value("Zero curve time must be finite and non-negative");
        if (!enable_extrapolation_ && (time < rates_.xs().front() || time > rates_.xs().back()))
            return fail::interpolation("Zero curve extrapolation is disabled");
        if (dates_.size() > 1) return rates_.value_at(time, enable_extrapolation_, weights);
        // A single pillar makes the curve flat: its rate is the answer, with derivative 1 to
        // itself.
        if (weights) weights->push_back({0, 1.0});
        return rates_.ys().front();
    }

    Result<double> factor_at(double time, Purpose, std::vector<Weight>* weights) const override {
        // At time zero the factor is 1 whatever the rate, so no weight is appended and the
        // extrapolation limit does not apply.
        if (time == 0.0) return 1.0;
        // Must precede the lookup, so that only the weights it appends are rescaled and not those
        // the caller had already gathered.
        const WeightRun rate_weights(weights);
        DRAVIK_TRY(const double rate, zero_rate_at_time(time, weights));
        // The rate carries tangent 1, so `factor.tangent` becomes the derivative of the factor to
        // the rate. Continuously compounded, a rate of 0.05 over 2 years gives a factor of 0.9048
        // and a tangent of -2 * 0.9048 = -1.8097.
        DRAVIK_TRY(const Fwd<double> growth, compound_factor(Fwd<double>(rate, 1.0), definition_, time));
        const Fwd<double> factor = 1.0 / growth;
        // The chain rule: with that tangent, an interpolation weight of 0.25 becomes -0.4524.
        for (Weight& weight : rate_weights.appended())
            weight.derivative *= factor.tangent;
        return checked_factor(factor.value);
    }

    Result<double> discount_before_reference(Date date) const override { return discount_at_time(time_of(date)); }

    Interpolant rates_;
    RateDefinition definition_;
    bool enable_extrapolation_;
    std::vector<Date> dates_;
};

template <class T>
bool increases_strictly(const std::vector<T>& values) {
    // Equal neighbours count as a break, so 1, 2, 2 does not increase strictly.
    return std::ranges::adjacent_find(values, std::greater_equal{}) == values.end();
}

}  // namespace

Result<SharedCurve> MakeZeroRateTermStructure::build() const {
    if (dates.empty() || dates.size() != zero_rates.size())
        return fail::invalid_value("Zero curve needs matching non-empty dates and rates");
    // Comparing the first date is enough, since strict increase carries the bound to the rest.
    if (dates.front() < reference_date || !increases_strictly(dates))
        return fail::invalid_value("Zero curve dates must increase strictly from the reference date");
    if (!std::ranges::all_of(zero_rates, [](double rate) { return std::isfinite(rate); }))
        return fail::invalid_value("Zero curve rates must be finite");

    std::vector<double> times;
    for (const Date date : dates)
        times.push_back(year_fraction(definition.day_counter, reference_date, date));
    // Different dates can share a time, as the 30th and 31st of a month do under 30E/360, and
    // would leave an interval of no width to interpolate over.
    if (!increases_strictly(times)) return fail::invalid_value("Zero curve pillar times must increase strictly");
    if (!pillar_labels.empty() && pillar_labels.size() != dates.size())
        return fail::invalid_value("Zero curve needs one label per pillar");
    return std::make_shared<const ZeroRateTermStructure>(std::move(times), *this);
}

}  // namespace dravik
