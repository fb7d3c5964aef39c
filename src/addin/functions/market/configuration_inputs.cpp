/*
 * Turns a JSON argument into a typed configuration and attaches it to a root context as the
 * calling cell's contribution. Both worksheet functions run the same template and differ in the
 * configuration type and the label they hand it. The declarations at the end are ContextAddition
 * values, converted to WorksheetFunction at compile time.
 */
#include "addin/functions/market/context_addition.hpp"
#include "dravik/core/json/from_text.hpp"
#include "dravik/formats/configuration_forms.hpp"

namespace dravik::addin {
namespace {

template <class Configuration>
Answer add_configuration(const Call& call, std::string_view label) {
    // A parse failure ends the call before anything is submitted, so the parser's error is what
    // the cell reports.
    const auto configuration = json::from_text<Configuration>(call.text("json"));
    if (!configuration) return refuse("{}", configuration.error());
    // The parsed object is passed twice, as the contribution and as the value to fingerprint. The
    // JSON text itself is not fingerprinted.
    return submit_context_input(call, {*configuration}, label, *configuration);
}

Answer add_context_pricer_configuration(const Call& call) {
    return add_configuration<PricerConfiguration>(call, "pricer");
}

Answer add_context_simulation_configuration(const Call& call) {
    return add_configuration<SimulationConfiguration>(call, "simulation");
}

}  // namespace

extern constexpr WorksheetFunction vj_context_add_pricer_configuration = ContextAddition{
    .name = "VJ.CONTEXT.ADD.PRICER.CONFIGURATION",
    .internal_name = "vj_context_add_pricer_configuration",
    .body = add_context_pricer_configuration,
    .description = "Adds one native PricerConfiguration JSON object to a context, including typed model assignments",
    .parameters = {takes::root_context, takes::text("json")},
};

extern constexpr WorksheetFunction vj_context_add_simulation_configuration = ContextAddition{
    .name = "VJ.CONTEXT.ADD.SIMULATION.CONFIGURATION",
    .internal_name = "vj_context_add_simulation_configuration",
    .body = add_context_simulation_configuration,
    .description = "Adds one native SimulationConfiguration JSON object to a context",
    .parameters = {takes::root_context, takes::text("json")},
};

}  // namespace dravik::addin
