/*
 * Answers a MarketDataRequest from a MarketData and keeps the answer as views for one valuation.
 * `resolve` checks the build allowance, then gathers elements, fixings, currencies and pricer
 * configurations, and picks the calibration basket last because it needs the elements; the first
 * failure ends it. Lookups of curves, volatilities and FX rates then read the stored views and
 * build nothing, while fixings and pricer configurations come from the market itself.
 * `register_variables` renews the views in place, so it belongs before the calculation that is to
 * be recorded.
 */
#include "dravik/market/market_data_response.hpp"

#include <algorithm>
#include <optional>
#include <utility>

#include "dravik/core/fault.hpp"
#include "dravik/core/overloaded.hpp"

namespace dravik {
namespace {

using View = decltype(ElementView::view);

// Stands in for the market's rates when a request needs none. Responses keep its address, so it
// must outlive them all.
constinit const FxStore no_fx_rates;

// Searches in order; `views_of` keeps each kind and index once, so the first match is the only
// one. The pointer is into the storage behind the span.
const ElementView* find_element(std::span<const ElementView> elements, CurveKind kind, const MarketIndex& index) {
    for (const ElementView& element : elements)
        if (element.kind == kind && element.market_index == index) return &element;
    return nullptr;
}

// `Kind` must be the alternative that `view_of` makes for `kind`: CurveView for curves,
// VolatilityView for surfaces and cubes. std::get throws on a mismatch.
template <class Kind>
Result<const Kind*> view_in(std::span<const ElementView> elements, CurveKind kind, const MarketIndex& index,
                            std::string_view description) {
    if (const ElementView* element = find_element(elements, kind, index)) return &std::get<Kind>(element->view);
    return fail::not_found("{} for index {}", description, index);
}

Result<View> view_of(const MarketData& market, CurveKind kind, const MarketIndex& index) {
    const auto of_curve = [](const auto* element) { return View(CurveView(*element->curve)); };
    const auto of_surface = [](const auto* element) { return View(VolatilityView(*element->surface)); };
    const auto of_cube = [](const auto* element) { return View(VolatilityView(*element->cube)); };
    switch (kind) {
        case CurveKind::Discount: return market.discount_curve(index).map(of_curve);
        case CurveKind::Dividend:
        case CurveKind::OptionalDividend: return market.dividend_curve(index).map(of_curve);
        case CurveKind::Credit: return market.credit_curve(index).map(of_curve);
        case CurveKind::VolatilitySurface: return market.volatility_surface(index).map(of_surface);
        case CurveKind::VolatilityCube: return market.volatility_cube(index).map(of_cube);
    }
    throw Fault("unknown kind of curve");
}

Result<std::vector<ElementView>> views_of(const MarketData& market, std::span<const CurveRequest> requests) {
    std::vector<ElementView> elements;
    elements.reserve(requests.size());
    for (const auto& [requested_kind, index] : requests) {
        const bool is_optional = requested_kind == CurveKind::OptionalDividend;
        // Filed as Dividend so that `dividend_curve` finds it, and so that both kinds for one
        // index share an entry.
        const CurveKind kind = is_optional ? CurveKind::Dividend : requested_kind;
        if (find_element(elements, kind, index)) continue;
        Result<View> view = view_of(market, kind, index);
        // An optional dividend curve that fails is left out, whatever the error. A plain Dividend
        // request for the same index later in the list is still tried, and its failure counts.
        if (view)
            elements.push_back({kind, index, *std::move(view)});
        else if (!is_optional)
            return Failure<>(view.error());
    }
    return elements;
}

Result<> check_fixings(const MarketData& market, std::span<const FixingRequest> requests) {
    // A running coupon asks for its days in order, which one reader finds one after another.
    std::optional<FixingStore::Reader> reader;
    const MarketIndex* read = nullptr;
    for (const auto& [index, date, optional] : requests) {
        if (optional) continue;
        // Requests for A, A, B, A make three readers, so the order affects only the speed. `read`
        // points into the requests, which outlive the loop.
        if (!read || *read != index) {
            read = &index;
            reader.emplace(market.fixings(), index);
        }
        // The market is asked only for a date that the reader lacks, and its failure becomes that
        // of the request.
        if (!reader->find(date)) DRAVIK_CHECK(market.fixing(index, date));
    }
    return {};
}

Result<const PricerConfiguration*> pricer_configuration_in(const MarketInputs& inputs, PricerInstrumentType type) {
    const auto found = std::ranges::find(inputs.pricer_configurations, type, &PricerConfiguration::instrument_type);
    if (found != inputs.pricer_configurations.end()) return &*found;
    return fail::not_found("Pricer configuration not found for instrument type {}", type);
}

}  // namespace

MarketDataResponse::MarketDataResponse(const MarketData& market, std::vector<ElementView> elements,
                                       const FxStore& fx_rates)
    : market_(&market), elements_(std::move(elements)), fx_rates_(&fx_rates), fx_(fx_rates) {}

Result<MarketDataResponse> MarketDataResponse::resolve(const MarketData& market, const MarketDataRequest& request) {
    const MarketInputs& inputs = market.inputs();
    // Comes before `views_of`, so that a refused request has built nothing.
    DRAVIK_CHECK(market.allow_build(request.curves));
    DRAVIK_TRY(std::vector<ElementView> elements, views_of(market, request.curves));
    DRAVIK_CHECK(check_fixings(market, request.fixings));

    bool needs_fx = false;
    for (const auto& [currency, target] : request.currencies) {
        if (target) DRAVIK_CHECK(inputs.fx.exchange_rate(currency, *target));
        // With USD as the base, USD alone needs no rates, while EUR alone, or USD with a target,
        // does. Without a target no rate is checked here, and a missing one shows only on
        // conversion.
        needs_fx |= target || currency != inputs.base_currency;
    }
    for (const PricerInstrumentType type : request.pricer_configurations)
        DRAVIK_CHECK(pricer_configuration_in(inputs, type));

    // Both operands are const FxStore lvalues, so the conditional yields a reference and not a
    // temporary copy. This matters because the response keeps the address.
    MarketDataResponse response(market, std::move(elements), needs_fx ? inputs.fx : no_fx_rates);
    if (request.calibration) {
        DRAVIK_TRY(const VolatilityView* view, response.volatilities(request.calibration->source));
        DRAVIK_TRY(response.calibration_basket_,
                   select_calibration_basket(request.calibration->calibration_basket, view->source()));
    }
    return response;
}

// Assigning within the variant leaves each view at its address, so pointers handed out earlier
// stay valid and read the renewed view.
void MarketDataResponse::register_variables() {
    const Overloaded renew{
        [](CurveView& view) { view = CurveView(view.curve()); },
        [](VolatilityView& view) { view = VolatilityView(view.source()); },
    };
    for (ElementView& element : elements_)
        std::visit(renew, element.view);
    // Reads the store that `resolve` chose, so a request that needs no FX registers none of the
    // market's rates.
    fx_ = FxView(*fx_rates_);
}

Result<const CurveView*> MarketDataResponse::discount_curve(const MarketIndex& index) const {
    return view_in<CurveView>(elements_, CurveKind::Discount, index, "Curve");
}

Result<const CurveView*> MarketDataResponse::dividend_curve(const MarketIndex& index) const {
    return view_in<CurveView>(elements_, CurveKind::Dividend, index, "Dividend curve");
}

Result<const CurveView*> MarketDataResponse::credit_curve(const MarketIndex& index) const {
    return view_in<CurveView>(elements_, CurveKind::Credit, index, "Credit curve");
}

Result<const VolatilityView*> MarketDataResponse::volatility_surface(const MarketIndex& index) const {
    return view_in<VolatilityView>(elements_, CurveKind::VolatilitySurface, index, "Volatility surface");
}

Result<const VolatilityView*> MarketDataResponse::volatility_cube(const MarketIndex& index) const {
    return view_in<VolatilityView>(elements_, CurveKind::VolatilityCube, index, "Volatility cube");
}

Result<const VolatilityView*> MarketDataResponse::volatilities(const CalibrationSource& source) const {
    const auto [kind, index] = request_for(source);
    if (const ElementView* element = find_element(elements_, kind, index))
        return &std::get<VolatilityView>(element->view);
    const VolatilityShape shape = kind == CurveKind::VolatilityCube ? VolatilityShape::Cube : VolatilityShape::Surface;
    return fail::not_found("Volatility {} not found for index {}", shape, index);
}

Result<FxVolatilitySurface> MarketDataResponse::fx_volatility_surface(FxPair pair) const {
    // If only the USD/EUR surface was requested, a lookup of EUR/USD misses on the first pass and
    // returns that surface with `inverted` true on the second. Nothing is converted; the flag
    // leaves that to the caller.
    for (const bool inverted : {false, true}) {
        const MarketIndex index = MarketIndex::fx(inverted ? pair.inverse() : pair);
        if (const ElementView* element = find_element(elements_, CurveKind::VolatilitySurface, index))
            return FxVolatilitySurface{&std::get<VolatilityView>(element->view), inverted};
    }
    return fail::not_found("Volatility surface for FX pair {}", pair);
}

Result<Real> MarketDataResponse::in_base_currency(const Real& amount, Currency currency) const {
    // Needs no rate, so it also works when the response holds none.
    if (currency == base_currency()) return amount;
    DRAVIK_TRY(const Real rate, exchange_rate(currency, base_currency()));
    return amount * rate;
}

Result<const PricerConfiguration*> MarketDataResponse::pricer_configuration(PricerInstrumentType type) const {
    return pricer_configuration_in(market_->inputs(), type);
}

Result<double> MarketDataResponse::fixing(const MarketIndex& index, Date date) const {
    // Goes to the store, so a fixing that was not requested is found too.
    if (const std::optional<double> value = market_->fixings().find(index, date)) return *value;
    return fail::not_found("Fixing for index {} on date {} not found.", index, date);
}

Result<Real> MarketDataResponse::discount(const MarketIndex& index, Date date) const {
    // Uses the requested view and not the market's own `discount`, so it follows
    // `register_variables` and never starts a build.
    DRAVIK_TRY(const CurveView* curve, discount_curve(index));
    return curve->discount(date);
}

}  // namespace dravik
