/*
 * Prices a compiled residual from the factors in the table and collects its derivatives by slot.
 * Payments, growths and forward rates have closed formulas, while daily rates run the overnight
 * coupon's own pricing on recorded variables and differentiate backwards. The same slot may be
 * appended several times, so whoever reads the derivatives must sum them.
 */
#include "dravik/bootstrap/solver/residual.hpp"

#include <utility>

#include "dravik/ad/fwd.hpp"
#include "dravik/ad/recording.hpp"
#include "dravik/instruments/cashflows/overnight_rate.hpp"

namespace dravik {
namespace {

/// Shows one curve of the table to an overnight coupon, and records what the coupon makes of its factors.
class RecordedProjection final : public InstrumentMarket {
public:
    RecordedProjection(FactorTable& factors, FactorTable::CurveId curve, const BootstrapEnvironment& environment)
        : factors_(factors), curve_(curve), environment_(environment) {}

    Date evaluation_date() const override { return environment_.reference_date(); }
    bool anchor_fixings() const override { return true; }

    Result<double> fixing(const MarketIndex& index, Date date) const override {
        return environment_.fixings.fixing(index, date);
    }

    const FixingStore& fixings() const override { return environment_.fixings; }

    // The index is ignored, as every request is answered from the one forward curve. Asking for a
    // new date adds a slot to the table even though the method is const.
    Result<Real> discount(const MarketIndex&, Date date) const override {
        DRAVIK_TRY(const FactorTable::Slot slot, factors_.slot_of(curve_, date));
        // Each day begins with the factor that the day before ended with.
        if (read_.empty() || read_.back().first != slot) read_.emplace_back(slot, recording_.variable(factors_[slot]));
        return read_.back().second;
    }

    Result<> append_derivatives(const Real& output, std::vector<Weight>& by_slot) {
        DRAVIK_CHECK(recording_.backward(output));
        for (const auto& [slot, factor] : read_)
            by_slot.push_back({slot, recording_.derivative(factor)});
        return {};
    }

private:
    FactorTable& factors_;
    FactorTable::CurveId curve_;
    const BootstrapEnvironment& environment_;
    mutable Recording recording_;
    mutable std::vector<std::pair<FactorTable::Slot, Real>> read_;
};

Result<double> daily_rate_value(const Residual::DailyRate& term, FactorTable& factors,
                                const BootstrapEnvironment& environment, std::vector<Weight>& by_slot) {
    RecordedProjection market(factors, term.forward_curve, environment);
    DRAVIK_TRY(const Real rate, overnight_rate(*term.coupon, *term.coupon->overnight_conventions, market));
    // The payment factor enters as a plain number, unseen by the recording, so its derivative is
    // appended by hand below.
    const Real value = rate * (term.amount * factors[term.paid]);
    DRAVIK_CHECK(market.append_derivatives(value, by_slot));
    by_slot.push_back({term.paid, term.amount * value_of(rate)});
    return value_of(value);
}

/// `payoff` is a function of the term's ratio of factors, with its derivative by that ratio.
double ratio_value(const Residual::Growth& term, double ratio, Fwd<double> payoff, const FactorTable& factors,
                   std::vector<Weight>& by_slot) {
    const double discounted = term.amount * factors[term.paid];
    // With value = amount P(paid) f(r) and r = P(start) / P(end), the derivative by P(start) is
    // amount P(paid) f'(r) / P(end). The one by P(end) is that times -r.
    const double by_start = discounted * payoff.tangent / factors[term.end];
    by_slot.push_back({term.start, by_start});
    by_slot.push_back({term.end, -by_start * ratio});
    by_slot.push_back({term.paid, term.amount * payoff.value});
    return discounted * payoff.value;
}

}  // namespace

Result<double> Residual::evaluate(FactorTable& factors, const BootstrapEnvironment& environment,
                                  std::vector<Weight>& by_slot) const {
    double sum = 0.0;
    for (const auto [amount, paid] : payments) {
        sum += amount * factors[paid];
        by_slot.push_back({paid, amount});
    }
    for (const Growth& term : growths) {
        const double ratio = factors[term.start] / factors[term.end];
        // The payoff r - 1 has a slope of 1.
        sum += ratio_value(term, ratio, {ratio - 1.0, 1.0}, factors, by_slot);
    }
    for (const ForwardRate& term : forward_rates) {
        const double ratio = factors[term.start] / factors[term.end];
        // The ratio is seeded with 1, so the tangent is the slope of the rate by the ratio. A
        // simple rate over 0.25 years turns 1.01 into 0.04 with a slope of 4.
        DRAVIK_TRY(const Fwd<double> rate, implied_rate(Fwd<double>(ratio, 1.0), term.definition, term.time));
        sum += ratio_value(term, ratio, rate, factors, by_slot);
    }
    for (const DailyRate& term : daily_rates) {
        DRAVIK_TRY(const double value, daily_rate_value(term, factors, environment, by_slot));
        sum += value;
    }
    return sum;
}

// Reads the current factors, so the result moves with the trial curve for a swap. For a deposit it
// is a constant -1.
double Residual::quote_sensitivity(const FactorTable& factors) const {
    double sum = 0.0;
    for (const auto [amount, paid] : annuity)
        sum += amount * factors[paid];
    return sum;
}

}  // namespace dravik
