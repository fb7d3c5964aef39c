/*
 * Takes a curve from its configuration to a finished term structure in two stages, so that the
 * curves it needs can be built in between. `prepare` reads the quotes and thereby settles the kind
 * of curve: composite, direct quotes, or bootstrapped. `dependencies` and `build` then follow from
 * that state without changing it.
 */
#include "dravik/bootstrap/prepared_curve.hpp"

#include <algorithm>
#include <utility>

#include "dravik/bootstrap/build_work.hpp"
#include "dravik/bootstrap/solver/solve_curve.hpp"
#include "dravik/termstructures/composite_curve.hpp"

namespace dravik {
namespace {

// A part that has not been built yet is reported as an error, not built on demand.
Result<SharedCurve> composite_component(const MarketIndex& index, const ParentCurves& parents) {
    const auto found = parents.find(index);
    if (found == parents.end()) return fail::not_found("Composite component {}", index);
    return found->second;
}

}  // namespace

Result<PreparedCurve> PreparedCurve::prepare(const CurveConfiguration& configuration,
                                             const BootstrapEnvironment& environment) {
    // Has to come first, as `dependencies` and `build` dereference both indices of a composite
    // without a check.
    DRAVIK_CHECK(configuration.validate_composite());
    PreparedCurve curve(configuration, environment);
    if (!configuration.is_composite()) DRAVIK_CHECK(curve.read_quotes());
    return curve;
}

Result<> PreparedCurve::read_quotes() {
    const MarketIndex& index = configuration_.market_index;
    std::vector<const Quote*> quotes;
    for (const std::string& identifier : configuration_.quotes) {
        quotes.push_back(environment_.quotes.get(identifier));
        if (!quotes.back()) return fail::not_found("Quote {} not found in quotes.", identifier);
    }
    if (quotes.empty()) return fail::not_found("Curve for index {} has no calibration instruments.", index);

    // Empty when no quote is direct, and an error when direct quotes are mixed with others. If it
    // holds a curve, `entries_` stays empty.
    DRAVIK_TRY(direct_curve_, QuotedCurve::from_direct_quotes(quotes, environment_.reference_date(),
                                                              environment_.quote_level, configuration_));
    if (direct_curve_) return {};
    // Comes after the direct case, so the limit does not apply to curves that need no solving.
    if (quotes.size() > max_calibration_instruments)
        return fail::invalid_value("Curve {} has {} calibration instruments, and a bootstrap solves at most {}", index,
                                   quotes.size(), max_calibration_instruments);

    entries_.reserve(quotes.size());
    for (const Quote* quote : quotes) {
        DRAVIK_TRY(CalibrationEntry entry, CalibrationEntry::from_quote(*quote, index, environment_));
        entries_.push_back(std::move(entry));
    }
    // Quotes with the same pillar date keep the order of the configuration.
    if (!std::ranges::is_sorted(entries_, {}, &CalibrationEntry::pillar_date))
        std::ranges::stable_sort(entries_, {}, &CalibrationEntry::pillar_date);
    return {};
}

std::set<MarketIndex> PreparedCurve::dependencies() const {
    if (configuration_.is_composite()) return {*configuration_.base_index, *configuration_.spread_index};
    std::set<MarketIndex> curves;
    for (const CalibrationEntry& entry : entries_)
        add_curves_read_by(entry.instrument, environment_.discounting, curves);
    // Instruments may well read the very curve they calibrate, which must not be listed as its own
    // parent.
    curves.erase(configuration_.market_index);
    return curves;
}

Result<SharedCurve> PreparedCurve::build(const ParentCurves& parents) const {
    // A direct curve needs no parents. A composite has neither a direct curve nor entries, so it
    // must not reach the solver.
    if (direct_curve_) return direct_curve_->build(configuration_);
    if (!configuration_.is_composite()) return solve_curve(configuration_, entries_, environment_, parents);
    DRAVIK_TRY(SharedCurve base, composite_component(*configuration_.base_index, parents));
    DRAVIK_TRY(SharedCurve spread, composite_component(*configuration_.spread_index, parents));
    return make_composite_curve(std::move(base), std::move(spread));
}

}  // namespace dravik
