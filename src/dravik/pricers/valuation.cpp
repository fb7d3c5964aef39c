/*
 * Takes one pricing from market request to finite results in a fixed order. `run` resolves the
 * market, lets the pricer prepare, then walks the requested items; the first that needs the price
 * triggers the valuation, and its result is cached for the others. When sensitivities are
 * requested, that valuation runs under a recording, during which the pricer's reports fill a list
 * of risk sources that is read after the backward sweep.
 */
#include "dravik/pricers/valuation.hpp"

#include <cmath>
#include <utility>

#include "dravik/core/overloaded.hpp"

namespace dravik {

// Consumes the object: the sensitivities are moved out at the end, while the cached price would
// keep a second run from computing them again.
Result<EvaluationResults> Valuation::run() && {
    DRAVIK_CHECK(check_single_fair_rate_target(call_.requests));
    DRAVIK_TRY(const MarketDataRequest request, market_data_request());
    DRAVIK_TRY(response_, MarketDataResponse::resolve(call_.market, request));
    DRAVIK_CHECK(prepare());

    EvaluationResults results{.identifier = std::string(call_.identifier), .evaluation_date = evaluation_date()};
    for (const RequestItem item : call_.requests) {
        const bool is_valuation = item.kind == Measure::Value || item.kind == Measure::Sensitivities;
        DRAVIK_CHECK(is_valuation ? present_value().map([](double) {}) : measure(item, results));
    }
    // A request for `Sensitivities` alone also computes the price, which then stays out of the
    // results.
    if (is_requested(Measure::Value)) results.price = present_value_;
    results.sensitivities = std::move(sensitivities_);
    DRAVIK_CHECK(results.check_finite());
    return results;
}

Result<double> Valuation::present_value() {
    if (!present_value_) {
        DRAVIK_TRY(const Real computed, is_requested(Measure::Sensitivities) ? value_with_sensitivities() : value());
        // Checked even when it is not shown: the risk of a value that is not a number can look like any other.
        if (!std::isfinite(value_of(computed))) return fail::invalid_value("Nonfinite price for {}", call_.identifier);
        // Adding zero turns the negative zero of a worthless short position into a plain one.
        present_value_ = value_of(computed) + 0.0;
    }
    return *present_value_;
}

Result<Real> Valuation::value_with_sensitivities() {
    Recording recording;
    response_->register_variables();
    recording_ = &recording;
    const Result<Real> recorded = value();
    // Cleared before the error check, so that a failed valuation leaves no pointer to the local
    // recording, and reports made by later measures add nothing.
    recording_ = nullptr;

    DRAVIK_CHECK(recorded);
    DRAVIK_CHECK(recording.backward(*recorded));
    DRAVIK_TRY(sensitivities_, swept_sensitivities(recording));
    return recorded;
}

Result<Sensitivities> Valuation::swept_sensitivities(const Recording& recording) const {
    Sensitivities sensitivities;
    const Overloaded append{
        [&](const auto* view) { return view->append_sensitivities(recording, sensitivities); },
        [&](const LabelledVariable& input) {
            sensitivities.push_back({input.label, recording.derivative(input.variable)});
            return Result<>();
        },
    };
    for (const RiskSource& source : risk_sources_)
        DRAVIK_CHECK(std::visit(append, source));
    DRAVIK_CHECK(append(&market().fx()));
    return merge_duplicates(std::move(sensitivities));
}

void Valuation::report(const CurveView& curve) {
    report_once(&curve);
}

void Valuation::report(const VolatilityView& volatilities) {
    report_once(&volatilities);
}

void Valuation::report_elements() {
    if (!recording_) return;
    using enum CurveKind;
    // The elements are scanned once for each kind, so the risks come out grouped in this order,
    // however the response holds them.
    for (const CurveKind kind : {Discount, Dividend, Credit, VolatilitySurface, VolatilityCube})
        for (const ElementView& element : market().elements())
            if (element.kind == kind) std::visit([this](const auto& view) { report(view); }, element.view);
}

Real Valuation::reported_variable(std::string label, double value) {
    if (!recording_) return value;
    const Real variable = recording_->variable(value);
    risk_sources_.push_back(LabelledVariable{std::move(label), variable});
    return variable;
}

// A view that was listed twice would have its risk summed twice.
template <class View>
void Valuation::report_once(const View* view) {
    // Views are matched by address, so an equal copy would count as a second source.
    if (!recording_) return;
    for (const RiskSource& source : risk_sources_)
        if (const auto* listed = std::get_if<const View*>(&source); listed && *listed == view) return;
    risk_sources_.push_back(view);
}

}  // namespace dravik
