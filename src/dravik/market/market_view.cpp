/*
 * Builds the curves, volatilities and simulations of a market on demand, and estimates that work
 * beforehand. The methods that resolve an element go through `find_or_build`, which answers from
 * the cache or else builds once and keeps the element or the failure. Credit curves and
 * simulations resolve what they depend on in the same way, so they share elements. Discount curves
 * may depend on one another, so `build_curve` walks their dependencies and caches the parents as
 * it goes. `build_work` follows dependencies too, but builds nothing and leaves out what the cache
 * has settled.
 */
#include "dravik/market/market_view.hpp"

#include <algorithm>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "dravik/bootstrap/credit_curve_bootstrap.hpp"
#include "dravik/bootstrap/prepared_curve.hpp"
#include "dravik/bootstrap/volatility_grids.hpp"
#include "dravik/termstructures/composite_curve.hpp"

namespace dravik {
namespace {

// The result points into `configurations`, so it holds only while that vector is unchanged.
template <class Configuration>
Result<const Configuration*> configuration_of(const MarketIndex& index,
                                              const std::vector<Configuration>& configurations,
                                              std::string_view purpose) {
    const auto found = std::ranges::find(configurations, index, &Configuration::market_index);
    if (found == configurations.end()) return fail::not_found("No {} configuration for {}", purpose, index);
    return &*found;
}

// `build` may add to the same map, as `build_curve` does for parents, so the place for the element
// is looked up afresh afterwards. Pointers to elements survive later insertions into a std::map,
// which lets callers keep them.
template <class Element, class Build>
Result<const Element*> find_or_build(BuiltElements<Element>& built, const MarketIndex& index, const Build& build) {
    if (const auto found = built.elements.find(index); found != built.elements.end()) return &found->second;
    // A failed build is not tried again: later requests get the stored error.
    if (const auto found = built.failures.find(index); found != built.failures.end()) return Failure<>(found->second);

    Result<Element> element = build();
    if (element) return &built.elements.emplace(index, *std::move(element)).first->second;
    built.failures.emplace(index, element.error());
    return Failure<>(element.error());
}

/// A curve that waits for its parents.
struct PendingCurve {
    MarketIndex index;
    PreparedCurve prepared;
    // Shrinks as `gather_parents` finds them; the curve can be built once it is empty.
    std::set<MarketIndex> missing_parents;
    ParentCurves parents;
    /// The composites that are parts one of another down to this one, itself included; none if it is not a composite.
    std::size_t nested_composites = 0;

    /// For the curve that `wanted_by` lacks, or for the first of the walk.
    static Result<PendingCurve> prepare(const MarketIndex& index, const MarketInputs& inputs,
                                        const PendingCurve* wanted_by) {
        DRAVIK_TRY(const CurveConfiguration* configuration,
                   configuration_of(index, inputs.curve_configurations, "discount curve or construction"));
        std::size_t nested_composites = 0;
        if (configuration->is_composite()) {
            // The outermost composite gets 1 and is checked for 2 components; a composite directly
            // inside it gets 2 and is checked for 3. A curve that is not a composite has 0, so a
            // composite below it starts again at 1.
            nested_composites = wanted_by ? wanted_by->nested_composites + 1 : 1;
            // Each composite combines at least one curve more than the one that it nests, so a long chain of them
            // fails as soon as it is seen, and is not walked to its end first.
            DRAVIK_CHECK(check_composite_components(nested_composites + 1));
        }
        // Dereferences `inputs.fixings`, so a null must have been replaced by an empty store
        // before this point.
        const BootstrapEnvironment environment{
            inputs.quotes, inputs.quote_level, {inputs.base_index, inputs.base_currency}, inputs.fx, *inputs.fixings};
        DRAVIK_TRY(PreparedCurve prepared, PreparedCurve::prepare(*configuration, environment));
        // Has to be read before `prepared` is moved from.
        std::set<MarketIndex> dependencies = prepared.dependencies();
        return PendingCurve{index, std::move(prepared), std::move(dependencies), {}, nested_composites};
    }

    /// Takes its parents from those that are built. Null once it has them all, else the first that it lacks.
    const MarketIndex* gather_parents(const std::map<MarketIndex, DiscountCurveElement>& built) {
        // Parents taken in one call are kept for the next. The one returned as lacking stays in
        // the set, so the next call looks for it again.
        for (; !missing_parents.empty(); missing_parents.erase(missing_parents.begin())) {
            const auto parent = built.find(*missing_parents.begin());
            if (parent == built.end()) return &*missing_parents.begin();
            parents.emplace(parent->first, parent->second.curve);
        }
        return nullptr;
    }
};

template <class Element>
bool is_settled(const BuiltElements<Element>& built, const MarketIndex& index) {
    // A failure counts as settled too, since `find_or_build` will not repeat the build.
    return built.elements.contains(index) || built.failures.contains(index);
}

/// Null when there is none, which the build itself reports.
template <class Configuration>
const Configuration* find_configuration(const MarketIndex& index, const std::vector<Configuration>& configurations) {
    return configuration_of(index, configurations, "").value_or(nullptr);
}

// Solving a credit curve's strip takes about as long as valuing fifty cash flows for each of its quotes.
constexpr std::size_t credit_quote_work = 50;

}  // namespace

// The first loop counts the requested elements and collects the discount curves they need; the
// second walks those curves and their dependencies. Only the second heeds `enough`, so a result
// above it may leave curves uncounted.
BuildWork MarketView::build_work(std::span<const CurveRequest> requests, std::size_t enough) {
    BuildWork work;
    std::vector<MarketIndex> curves;
    for (const auto& [kind, index] : requests) {
        switch (kind) {
            case CurveKind::Discount: curves.push_back(index); break;
            case CurveKind::Credit: {
                const auto* configuration = find_configuration(index, inputs_.credit_curve_configurations);
                // Leaving here also skips the discount curve, which a settled credit curve no
                // longer needs.
                if (!configuration || is_settled(cache_.credit_curves, index)) break;
                work += {configuration->quotes.size(), configuration->quotes.size() * credit_quote_work};
                curves.push_back(configuration->discount_index);
                break;
            }
            case CurveKind::VolatilitySurface: {
                const auto* configuration = find_configuration(index, inputs_.volatility_surface_configurations);
                if (configuration && !is_settled(cache_.volatility_surfaces, index))
                    work.flows += configuration->quotes.size();
                break;
            }
            case CurveKind::VolatilityCube: {
                const auto* configuration = find_configuration(index, inputs_.volatility_cube_configurations);
                if (configuration && !is_settled(cache_.volatility_cubes, index))
                    work.flows += configuration->quotes.size();
                break;
            }
            case CurveKind::Dividend:
            case CurveKind::OptionalDividend: break;
        }
    }

    const BootstrapEnvironment environment{
        inputs_.quotes, inputs_.quote_level, {inputs_.base_index, inputs_.base_currency}, inputs_.fx, *inputs_.fixings};
    std::set<MarketIndex> counted;
    // The condition keeps `enough - work.flows` below from wrapping around. With `enough` at 1000
    // and 400 counted, the next curve is given 600; if it brings the total to 1100, the walk ends
    // even with curves still waiting.
    while (!curves.empty() && work.flows <= enough) {
        const MarketIndex index = std::move(curves.back());
        curves.pop_back();
        // `counted` makes a parent shared by two curves count once, and ends the walk when
        // dependencies are circular.
        if (!counted.insert(index).second || is_settled(cache_.discount_curves, index)) continue;
        const CurveConfiguration* configuration = find_configuration(index, inputs_.curve_configurations);
        if (!configuration) continue;
        const CurveWork curve = curve_work(*configuration, environment, enough - work.flows);
        work += curve.work;
        curves.insert(curves.end(), curve.dependencies.begin(), curve.dependencies.end());
    }
    return work;
}

Result<const DiscountCurveElement*> MarketView::resolve_curve(const MarketIndex& index) {
    return find_or_build(cache_.discount_curves, index, [&] { return build_curve(index); });
}

// Depth first, on a path of its own rather than on the stack: a chain of curves is as long as the user makes it.
Result<DiscountCurveElement> MarketView::build_curve(const MarketIndex& index) {
    std::map<MarketIndex, DiscountCurveElement>& built = cache_.discount_curves.elements;
    std::vector<PendingCurve> path;
    // Each turn either adds a missing curve to the path or, when `wanted` is null, builds the one
    // at its end. If A needs B and B needs C, the path grows to A, B, C; C is built and removed,
    // then B, and A comes last.
    for (const MarketIndex* wanted = &index;; wanted = path.back().gather_parents(built)) {
        if (wanted) {
            // If A needs B and B needs A, the path holds A, B when A is wanted again. Without this
            // check it would grow without end.
            if (std::ranges::find(path, *wanted, &PendingCurve::index) != path.end())
                return fail::invalid_value("Circular curve dependency at {}", *wanted);
            DRAVIK_TRY(PendingCurve pending,
                       PendingCurve::prepare(*wanted, inputs_, path.empty() ? nullptr : &path.back()));
            path.push_back(std::move(pending));
            continue;
        }
        const PendingCurve& ready = path.back();
        DRAVIK_TRY(SharedCurve curve, ready.prepared.build(ready.parents));
        DiscountCurveElement element{ready.index, std::move(curve)};
        // The only one left is the curve asked for, which `find_or_build` stores itself.
        if (path.size() == 1) return element;
        // Must come before `pop_back`, which destroys what `ready` refers to, and before the next
        // `gather_parents`, which looks here for the parent.
        built.emplace(ready.index, std::move(element));
        path.pop_back();
    }
}

Result<const CreditCurveElement*> MarketView::resolve_credit_curve(const MarketIndex& index) {
    return find_or_build(cache_.credit_curves, index, [&]() -> Result<CreditCurveElement> {
        DRAVIK_TRY(const auto* configuration,
                   configuration_of(index, inputs_.credit_curve_configurations, "credit curve"));
        // Cached under its own index, so the discount curve remains even if the credit bootstrap
        // then fails.
        DRAVIK_TRY(const DiscountCurveElement* discount_curve, resolve_curve(configuration->discount_index));
        return bootstrap_credit_curve(*configuration, inputs_.quotes, inputs_.quote_level, *discount_curve);
    });
}

Result<const VolatilitySurfaceElement*> MarketView::resolve_volatility_surface(const MarketIndex& index) {
    return find_or_build(cache_.volatility_surfaces, index, [&]() -> Result<VolatilitySurfaceElement> {
        DRAVIK_TRY(const auto* configuration,
                   configuration_of(index, inputs_.volatility_surface_configurations, "volatility surface"));
        return build_volatility_surface(*configuration, inputs_.quotes, inputs_.quote_level);
    });
}

Result<const VolatilityCubeElement*> MarketView::resolve_volatility_cube(const MarketIndex& index) {
    return find_or_build(cache_.volatility_cubes, index, [&]() -> Result<VolatilityCubeElement> {
        DRAVIK_TRY(const auto* configuration,
                   configuration_of(index, inputs_.volatility_cube_configurations, "volatility cube"));
        return build_volatility_cube(*configuration, inputs_.quotes, inputs_.quote_level);
    });
}

Result<const Simulation*> MarketView::resolve_simulation(const MarketIndex& index) {
    return find_or_build(cache_.simulations, index, [&]() -> Result<Simulation> {
        DRAVIK_TRY(const auto* configuration, configuration_of(index, inputs_.simulation_configurations, "simulation"));
        // A curve that is configured but cannot be built fails the simulation at once; one that is missing fails it
        // after its grid.
        const DiscountCurveElement* curve = nullptr;
        if (std::ranges::find(inputs_.curve_configurations, index, &CurveConfiguration::market_index) !=
            inputs_.curve_configurations.end()) {
            DRAVIK_TRY(curve, resolve_curve(index));
        }
        SimulationMarket market{curve, nullptr, inputs_.quotes, inputs_.quote_level, *inputs_.fixings};
        // Only a model with a calibration is given volatilities; for others the pointer stays
        // null.
        if (const ModelCalibrationConfiguration* calibration = calibration_of(configuration->model)) {
            DRAVIK_TRY(market.volatilities, resolve_calibration_source(calibration->source));
        }
        return setup_simulation(*configuration, market);
    });
}

// The pointer does not own its source: the cached element keeps it alive.
Result<const VolatilitySource*> MarketView::resolve_calibration_source(const CalibrationSource& source) {
    if (const auto* surface = std::get_if<CalibrationSurface>(&source)) {
        DRAVIK_TRY(const VolatilitySurfaceElement* element, resolve_volatility_surface(surface->market_index));
        return element->surface.get();
    }
    const MarketIndex& index = std::get<CalibrationCube>(source).market_index;
    DRAVIK_TRY(const VolatilityCubeElement* element, resolve_volatility_cube(index));
    return element->cube.get();
}

}  // namespace dravik
