/*
 * Answers worksheet queries about the simulation that a pricing context holds for a market index:
 * its time step, path count, dates, one path or its calibration table. The bodies parse the index
 * and any layout flags first and then go through simulation_of, which resolves the context and
 * asks it for the simulation, so a bad argument is refused before the context is involved. What
 * comes back shares ownership of the context, which keeps the data valid while the answer is
 * copied out of it. The declarations at the end bind each body to its worksheet name, parameters
 * and help texts.
 */
#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <utility>

#include "addin/contexts/pricing_context.hpp"
#include "addin/functions/declaration.hpp"
#include "addin/xl/readers.hpp"
#include "addin/xl/result_table.hpp"
#include "addin/xl/text_inputs.hpp"
#include "dravik/models/simulation.hpp"

namespace dravik::addin {
namespace {

// As long as a path holds at least one value, a bound on the values also bounds the paths.
// simulation_path relies on this too, since it picks its path with an int32 index.
static_assert(max_simulated_values <= std::numeric_limits<std::int32_t>::max(),
              "a count of paths fits a cell's integer");

WorksheetResult<MarketIndex> simulated_index(const Call& call) {
    return parse_market_index_input(call.text("market_index"));
}

/// It keeps alive the market that holds it.
using SharedSimulation = std::shared_ptr<const Simulation>;

// Both steps can fail, on an unknown context or on a simulation that the context cannot supply,
// and either refusal goes straight to the cell.
WorksheetResult<SharedSimulation> simulation_of(const Call& call, const MarketIndex& index) {
    DRAVIK_TRY(const PricingContext context, resolve_context(call.registry(), call.text("context")));
    DRAVIK_TRY(const Simulation* simulation, context->simulation(index));
    // This is the aliasing constructor of shared_ptr: the result points at the simulation but
    // counts as an owner of the context. Returning the raw pointer would leave it dangling if the
    // local context were the last owner.
    return SharedSimulation(context, simulation);
}

Answer simulation_dt(const Call& call) {
    DRAVIK_TRY(const MarketIndex index, simulated_index(call));
    DRAVIK_TRY(const SharedSimulation simulation, simulation_of(call, index));
    return simulation->dt;
}

Answer simulation_path_count(const Call& call) {
    DRAVIK_TRY(const MarketIndex index, simulated_index(call));
    DRAVIK_TRY(const SharedSimulation simulation, simulation_of(call, index));
    // Worksheet numbers are doubles, and a double holds every int32 exactly, so the count loses
    // nothing.
    return static_cast<double>(simulation->paths.rows());
}

Answer simulation_dates(const Call& call) {
    DRAVIK_TRY(const TableLayoutFlags layout, read_table_layout(call));
    DRAVIK_TRY(const MarketIndex index, simulated_index(call));
    DRAVIK_TRY(const SharedSimulation simulation, simulation_of(call, index));
    return spill_text_column(simulation->dates, layout.transpose);
}

Answer simulation_path(const Call& call) {
    DRAVIK_TRY(const TableLayoutFlags layout, read_table_layout(call));
    DRAVIK_TRY(const MarketIndex index, simulated_index(call));
    // The fraction is cut off, not rounded: 2.9 selects path 2.
    const std::int32_t row = truncate_to_int32(call.number("path_index"));
    // A negative index needs no simulation to be judged, so it is refused before the context is
    // asked for one.
    if (row < 0) return refuse("path index must be non-negative");
    DRAVIK_TRY(const SharedSimulation simulation, simulation_of(call, index));
    // cmp_greater_equal compares the mathematical values, whatever the signedness of rows(). With
    // 1000 paths, row 999 passes and row 1000 is refused.
    if (std::cmp_greater_equal(row, simulation->paths.rows())) return refuse("simulation path {} is out of range", row);
    // The span only views the row inside the simulation; the next line copies the numbers out, so
    // the answer does not depend on the simulation's lifetime.
    const std::span<const double> path = simulation->paths.row(row);
    return spill_column({path.begin(), path.end()}, layout.transpose);
}

Answer simulation_calibration_table(const Call& call) {
    DRAVIK_TRY(const TableLayoutFlags layout, read_table_layout(call));
    DRAVIK_TRY(const MarketIndex index, simulated_index(call));
    DRAVIK_TRY(const SharedSimulation simulation, simulation_of(call, index));
    // The rows are optional, and a simulation without them has no table to show. It is refused
    // rather than answered with headers alone.
    if (!simulation->calibration_rows)
        return refuse("simulation '{}' has no Hull-White calibration diagnostics", index);

    // These eleven headers and the eleven cells of add_row below are matched by position alone, so
    // a column must be added, moved or removed in both.
    ResultTable table{"identifier",   "expiry",           "t",           "big_t",
                      "market_vol",   "market_price",     "model_price", "calibrated_sigma",
                      "forward_rate", "effective_strike", "price_error"};
    // The last cell is derived here rather than stored: model price less market price. A market
    // price of 0.0120 and a model price of 0.0123 give 0.0003, so a positive error means that the
    // model is too dear.
    for (const HullWhiteCalibrationRow& row : *simulation->calibration_rows)
        table.add_row({row.identifier, to_string(row.term.expiry), row.t, row.big_t, row.market_vol, row.market_price,
                       row.model_price, row.calibrated_sigma, row.forward_rate, row.effective_strike,
                       row.model_price - row.market_price});
    // The table is given up to spill and must not be used after this call.
    return std::move(table).spill(layout);
}

// Shared by the declarations below. The names are the keys by which simulation_of and
// simulated_index fetch their text, so they have to agree.
constexpr Parameter context = takes::text("context");
constexpr Parameter market_index = takes::text("market_index");

constexpr std::string_view simulation_errors =
    "#VALUE! for invalid inputs, or a simulation that the context lacks or cannot calibrate or generate.";

}  // namespace

extern constexpr WorksheetFunction vj_simulation_dt{
    .name = "VJ.SIMULATION.DT",
    .internal_name = "vj_simulation_dt",
    .route = Route::Engine,
    .category = Category::Market,
    .body = simulation_dt,
    .description = "Returns the time step of a context simulation",
    .parameters = {context, market_index},
    .result = "Average step between the simulation's dates, in years under its day counter.",
    .errors = simulation_errors,
};

// Of the declarations here, only this one sets answers_count, as its body answers a whole number.
extern constexpr WorksheetFunction vj_simulation_n_paths{
    .name = "VJ.SIMULATION.NPATHS",
    .internal_name = "vj_simulation_n_paths",
    .route = Route::Engine,
    .category = Category::Market,
    .body = simulation_path_count,
    .description = "Returns the number of paths in a context simulation",
    .parameters = {context, market_index},
    .result = "Number of paths. VJ.SIMULATION.PATH counts them from 0.",
    .errors = simulation_errors,
    .answers_count = true,
};

// The dates line up with the column from VJ.SIMULATION.PATH, which has one value for each of them;
// use the same transpose flag on both to keep them side by side.
extern constexpr WorksheetFunction vj_simulation_dates{
    .name = "VJ.SIMULATION.DATES",
    .internal_name = "vj_simulation_dates",
    .route = Route::Engine,
    .category = Category::Market,
    .body = simulation_dates,
    .description = "Spills the dates of a context simulation",
    .parameters = {context, market_index, takes::transpose},
    .result = "Column of ISO dates, from the first after the reference date to the horizon.",
    .errors = simulation_errors,
};

extern constexpr WorksheetFunction vj_simulation_path{
    .name = "VJ.SIMULATION.PATH",
    .internal_name = "vj_simulation_path",
    .route = Route::Engine,
    .category = Category::Market,
    .body = simulation_path,
    .description = "Spills one zero-based path from a context simulation",
    .parameters = {context, market_index,
                   takes::number("path_index", "Path number, from 0 to one less than VJ.SIMULATION.NPATHS"),
                   takes::transpose},
    .result = "Column with a value for each simulation date: the short rate, or the index level for Brownian motion.",
    .errors = "#VALUE! for invalid inputs, a path out of range, or a simulation that the context cannot build.",
};

// This is the one function here that offers a headers flag, because its answer has several
// columns. The others that read a table layout declare transpose alone.
extern constexpr WorksheetFunction vj_simulation_calibration{
    .name = "VJ.SIMULATION.CALIBRATION",
    .internal_name = "vj_simulation_calibration",
    .route = Route::Engine,
    .category = Category::Market,
    .body = simulation_calibration_table,
    .description = "Spills Hull-White calibration quotes, fitted parameters and pricing residuals",
    .parameters = {context, market_index, takes::transpose, takes::headers},
    .result =
        "Table with a row for each calibration instrument, priced on a notional of 1. Its calibrated_sigma is "
        "constant up to that expiry; the paths step their sigma so as to match every row.",
    .errors = "#VALUE! for invalid inputs, or a simulation that cannot be built or is no calibrated Hull-White model.",
};

}  // namespace dravik::addin
