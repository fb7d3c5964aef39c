/*
 * Looks up one volatility in a surface or cube that a pricing context supplies for a market index.
 * Both bodies parse the texts first, then resolve the context, fetch the element for the index,
 * turn the expiry (and tenor, for a cube) into a term and ask for the volatility at that term and
 * key. The element is a plain pointer obtained from the context, so the local context is held
 * until the answer has been computed.
 */
#include "addin/contexts/pricing_context.hpp"
#include "addin/functions/declaration.hpp"
#include "addin/xl/readers.hpp"
#include "addin/xl/text_inputs.hpp"

namespace dravik::addin {
namespace {

Answer surface_volatility(const Call& call) {
    DRAVIK_TRY(const MarketIndex index, parse_market_index_input(call.text("market_index")));
    DRAVIK_TRY(const Date expiry, parse_iso_date(call.text("expiry_date")));
    DRAVIK_TRY(const PricingContext context, resolve_context(call.registry(), call.text("context")));
    DRAVIK_TRY(const VolatilitySurfaceElement* element, context->volatility_surface(index));
    // The term comes from the same surface that is then queried, so the date is measured the way
    // this surface measures its own expiries. A term taken from another surface need not agree.
    return element->surface->volatility(element->surface->term_at(expiry), call.number("key"));
}

Answer cube_volatility(const Call& call) {
    DRAVIK_TRY(const MarketIndex index, parse_market_index_input(call.text("market_index")));
    DRAVIK_TRY(const Date expiry, parse_iso_date(call.text("expiry_date")));
    DRAVIK_TRY(const TimeUnit unit, parse_time_unit_input(call.text("maturity_unit")));
    DRAVIK_TRY(const PricingContext context, resolve_context(call.registry(), call.text("context")));
    DRAVIK_TRY(const VolatilityCubeElement* element, context->volatility_cube(index));
    // The length is cut to a whole number before it meets its unit: 5.7 with a unit of years gives
    // a tenor of 5 years.
    const Period tenor{truncate_to_int32(call.number("maturity_length")), unit};
    return element->cube->volatility(element->cube->term_at(expiry, tenor), call.number("key"));
}

// One parameter serves both functions. What the number means depends on how the quotes were
// entered, so the same 0.25 can be a strike for one index and a delta for another.
constexpr Parameter key =
    takes::number("key", "Point on the smile as the quotes give it: a strike, an offset from the forward, or a delta");

constexpr std::string_view volatility_result =
    "Volatility in the units of the quotes, linear between them on each axis.";
constexpr std::string_view volatility_errors =
    "#VALUE! for invalid inputs, an index whose volatilities the context cannot build, or a point outside the quotes.";

}  // namespace

extern constexpr WorksheetFunction vj_vol_surface{
    .name = "VJ.VOL.SURFACE",
    .internal_name = "vj_vol_surface",
    .route = Route::Engine,
    .category = Category::Market,
    .body = surface_volatility,
    .description = "Returns volatility from a surface constructed in a PricingContext",
    .parameters = {takes::text("context"), takes::text("market_index"), takes::text("expiry_date"), key},
    .result = volatility_result,
    .errors = volatility_errors,
};

extern constexpr WorksheetFunction vj_vol_cube{
    .name = "VJ.VOL.CUBE",
    .internal_name = "vj_vol_cube",
    .route = Route::Engine,
    .category = Category::Market,
    .body = cube_volatility,
    .description = "Returns volatility from a cube constructed in a PricingContext",
    .parameters = {takes::text("context"), takes::text("market_index"), takes::text("expiry_date"),
                   takes::number("maturity_length"), takes::text("maturity_unit"), key},
    .result = volatility_result,
    .errors = volatility_errors,
};

}  // namespace dravik::addin
