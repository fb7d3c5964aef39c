/*
 * Holds the JSON form of a complete market snapshot and the two functions through which other
 * sources use it. The headers included here supply the forms of the nested quotes and
 * configurations, so a source that only reads or writes snapshots need not include them.
 */
#include "dravik/formats/snapshot_forms.hpp"

#include "dravik/core/json/from_text.hpp"
#include "dravik/core/json/to_text.hpp"
#include "dravik/formats/configuration_forms.hpp"
#include "dravik/formats/quote_forms.hpp"

namespace dravik {

// Stands before the snapshot's description, whose fx field holds the rates.
constexpr auto describe(Type<FxRateRecord>) {
    return lenient_record("FxRateRecord", field("base", &FxRateRecord::base), field("quote", &FxRateRecord::quote),
                          field("rate", &FxRateRecord::rate));
}

// clang-format off
constexpr auto describe(Type<MarketSnapshot>) {
    // The collections of rates, curves, volatilities, simulations and pricers are marked as
    // defaulted; the timestamp, the quotes and the base currency and index are not.
    return lenient_record("MarketSnapshot",
        field("timestamp", &MarketSnapshot::timestamp),
        field("quotes", &MarketSnapshot::quotes),
        field("fx", &MarketSnapshot::fx).defaulted(),
        field("curves", &MarketSnapshot::curves).defaulted(),
        field("credit_curves", &MarketSnapshot::credit_curves).defaulted(),
        field("volatility_surfaces", &MarketSnapshot::volatility_surfaces).defaulted(),
        field("volatility_cubes", &MarketSnapshot::volatility_cubes).defaulted(),
        field("simulations", &MarketSnapshot::simulations).defaulted(),
        field("pricers", &MarketSnapshot::pricers).defaulted(),
        field("base_currency", &MarketSnapshot::base_currency),
        field("base_index", &MarketSnapshot::base_index));
}
// clang-format on

void write_json(json::Writer& writer, const MarketSnapshot& snapshot) {
    // The namespace must be spelled out: an unqualified call would choose this very function and
    // recurse without end.
    json::write_json(writer, snapshot);
}

json::Read<> read_json(json::Reader& reader, MarketSnapshot& snapshot) {
    // Qualified for the same reason as in write_json.
    return json::read_json(reader, snapshot);
}

}  // namespace dravik
