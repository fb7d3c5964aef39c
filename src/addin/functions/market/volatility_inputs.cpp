/*
 * Defines a volatility surface or cube in a context from quote columns and a few descriptive
 * texts. Both worksheet functions run the same template, which differs only in the configuration
 * type and label. One table is split in two: the identifiers go into the configuration, the quotes
 * into the store submitted beside it.
 */
#include "addin/contexts/market_input_tables.hpp"
#include "addin/functions/market/context_addition.hpp"
#include "addin/xl/spellings.hpp"
#include "addin/xl/text_inputs.hpp"
#include "dravik/formats/configuration_forms.hpp"

namespace dravik::addin {
namespace {

// There is no default: text that matches neither spelling is refused.
WorksheetResult<SmileType> parse_smile_type(std::string_view text) {
    constexpr Spelling<SmileType> spellings[]{{"Strike", SmileType::Strike}, {"Delta", SmileType::Delta}};
    if (const auto smile_type = spelled(text, spellings)) return *smile_type;
    return refuse("smile_type must be Strike or Delta");
}

// Configuration must be an aggregate whose first base or member holds quotes, and must give access
// to market_index, volatility_type and smile_type.
template <class Configuration>
Answer add_volatility_grid(const Call& call, std::string_view label) {
    DRAVIK_TRY(const InputGrid table, read_quote_columns(call));
    DRAVIK_TRY(const PricingContext root, root_context_of(call));
    DRAVIK_TRY(CurveQuoteInputs inputs, read_curve_quote_inputs(root->evaluation_date(), table));

    // The inner braces initialize that first part. Only the identifiers are moved out of inputs
    // here; its quotes stay intact until they are submitted.
    Configuration grid{{.quotes = std::move(inputs.identifiers)}};
    // The remaining fields are filled one by one, and a refusal at any of them discards the
    // half-filled grid.
    DRAVIK_TRY(grid.market_index, parse_market_index_input(call.text("market_index")));
    DRAVIK_TRY(grid.volatility_type, parse_volatility_type(call.text("volatility_type")));
    DRAVIK_TRY(grid.smile_type, parse_smile_type(call.text("smile_type")));
    // The grid is used twice in this call, so it must not be moved: the order in which arguments
    // are evaluated is not fixed.
    return submit_context_input(call, {grid, std::move(inputs.quotes)}, label, grid, table);
}

Answer add_context_vol_surface(const Call& call) {
    return add_volatility_grid<VolatilitySurfaceConfiguration>(call, "surface");
}

Answer add_context_vol_cube(const Call& call) {
    return add_volatility_grid<VolatilityCubeConfiguration>(call, "cube");
}

// Both declarations share this list, as the template reads the same names for either shape.
constexpr Parameters grid_parameters{
    takes::root_context,
    takes::text("market_index"),
    takes::text("volatility_type", "Required Black for lognormal volatilities, or Normal for absolute ones"),
    takes::text("smile_type", "Required Strike or Delta: what the keys of the quotes measure"),
    takes::identifiers,
    takes::mid,
    takes::bid,
    takes::ask,
};

}  // namespace

extern constexpr WorksheetFunction vj_context_add_vol_surface = ContextAddition{
    .name = "VJ.CONTEXT.ADD.VOL.SURFACE",
    .internal_name = "vj_context_add_vol_surface",
    .body = add_context_vol_surface,
    .description = "Defines a volatility surface and its quotes directly in a context",
    .parameters = grid_parameters,
};

extern constexpr WorksheetFunction vj_context_add_vol_cube = ContextAddition{
    .name = "VJ.CONTEXT.ADD.VOL.CUBE",
    .internal_name = "vj_context_add_vol_cube",
    .body = add_context_vol_cube,
    .description = "Defines a volatility cube and its quotes directly in a context",
    .parameters = grid_parameters,
};

}  // namespace dravik::addin
