// The typed JSON forms of snapshots, quotes and configurations, which users paste into cells and archives store. Each
// input is read as each record: what reads must be written in a form that reads back to the same record, or a stored
// archive would not open again.

#include "dravik/core/json/from_text.hpp"
#include "dravik/core/json/to_text.hpp"
#include "dravik/formats/configuration_forms.hpp"
#include "dravik/formats/quote_forms.hpp"
#include "dravik/formats/snapshot_forms.hpp"
#include "tests/fuzz/fuzz_check.hpp"

namespace dravik::fuzz {
namespace {

// A vector claims equality whether or not its elements have it.
template <class T>
constexpr bool comparable = std::equality_comparable<T>;
template <class T>
constexpr bool comparable<std::vector<T>> = comparable<T>;

template <class Record>
void round_trip(std::string_view text) {
    const auto record = json::from_text<Record>(text);
    if (!record) {
        require(!record.error().text.empty(), "a refusal has a message");
        return;
    }
    const std::string written = json::to_text(*record);
    const auto again = json::from_text<Record>(written);
    require(again.has_value(), "the written record reads back",
            again ? written : again.error().text + " in " + written);
    if constexpr (comparable<Record>) require(*again == *record, "the record reads back equal", written);
    require(json::to_text(*again) == written, "the record is written as before", written);
}

}  // namespace

void check_input(std::string_view text) {
    round_trip<MarketSnapshot>(text);
    round_trip<std::vector<MarketSnapshot>>(text);
    round_trip<SnapshotSelector>(text);
    round_trip<StoredQuotes>(text);
    round_trip<Quote>(text);
    round_trip<CurveConfiguration>(text);
    round_trip<CreditCurveConfiguration>(text);
    round_trip<VolatilitySurfaceConfiguration>(text);
    round_trip<VolatilityCubeConfiguration>(text);
    round_trip<SimulationConfiguration>(text);
    round_trip<PricerConfiguration>(text);
}

}  // namespace dravik::fuzz
