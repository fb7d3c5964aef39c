/*
 * Builds archives of market snapshots from snapshot handles, from contexts paired with timestamps,
 * or from JSON, and reads them back as JSON or as a column of timestamps. The three constructors
 * read their inputs, fingerprint them, and leave it to the registry to reuse the named archive or
 * to run the given builder. The two readers fetch an archive by its handle.
 */
#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "addin/contexts/history/selection_options.hpp"
#include "addin/contexts/history/snapshot_store.hpp"
#include "addin/contexts/pricing_context.hpp"
#include "addin/functions/history/snapshot_parameters.hpp"
#include "addin/xl/readers.hpp"
#include "addin/xl/result_table.hpp"
#include "dravik/core/utf16.hpp"
#include "dravik/formats/time_forms.hpp"

namespace dravik::addin {
namespace {

constexpr std::string_view archive_kind = ObjectKind<MarketSnapshotStore>::name;

// The handles are resolved before the registry is asked for the archive, so a handle that no
// longer resolves is refused even when the fingerprint would match. An empty list is allowed and
// builds an empty archive.
Answer archive_snapshots(const Call& call) {
    WorkbookRegistry& registry = call.registry();
    DRAVIK_TRY(const std::vector<std::string> handles, read_text_list(call["snapshots"], EmptyList::Allowed));
    std::vector<SharedSnapshot> snapshots;
    for (const std::string& handle : handles) {
        DRAVIK_TRY(snapshots.emplace_back(), registry.get<MarketSnapshot>(handle));
    }
    // The fingerprint covers the handle texts, not the contents of the snapshots. The builder
    // borrows `snapshots` by reference, so it must run before this call returns.
    return registry.reuse_or_build(call.text("name"), archive_kind, fingerprint_inputs(handles),
                                   [&]() -> Result<MarketSnapshotStore> {
                                       MarketSnapshotStore store;
                                       // The first snapshot that the store refuses ends the build,
                                       // and no partly filled archive is returned.
                                       for (const SharedSnapshot& snapshot : snapshots)
                                           DRAVIK_CHECK(store.insert(snapshot));
                                       return store;
                                   });
}

/// Context handles, and as many instants.
struct Observations {
    // Entry by entry, a context here belongs to the instant at the same index below; `capture`
    // depends on the equal lengths.
    std::vector<std::string> contexts;
    std::vector<Timestamp> instants;
};

// Works in two passes, first over the cells and then over the timestamps. A blank in row 5 is
// therefore reported before a malformed timestamp in row 2.
WorksheetResult<Observations> read_observations(const Call& call) {
    // The order of the two ranges decides the cells of a row: `row[0]` is the context and `row[1]`
    // the timestamp.
    DRAVIK_TRY(const InputGrid rows, read_aligned_columns({call["contexts"], call["timestamps"]}));
    Observations observations;
    // Views are enough, as the timestamps are parsed while `rows` is still alive. The contexts
    // leave with the result and are copied.
    std::vector<std::string_view> timestamps;
    for (const std::vector<InputCell>& row : rows) {
        DRAVIK_TRY(const std::string_view context, read_text_cell(row[0], "context"));
        DRAVIK_TRY(const std::string_view timestamp, read_text_cell(row[1], "timestamp"));
        if (context.empty() || timestamp.empty()) return refuse("context and timestamp arrays cannot contain blanks");
        observations.contexts.emplace_back(context);
        timestamps.push_back(timestamp);
    }
    for (const std::string_view timestamp : timestamps) {
        DRAVIK_TRY(observations.instants.emplace_back(), parse_observation_timestamp(timestamp));
    }
    return observations;
}

// Takes a snapshot of each context at its instant. The same context may appear in several rows, as
// long as the store accepts each instant.
WorksheetResult<MarketSnapshotStore> capture(WorkbookRegistry& registry, const Observations& observations) {
    MarketSnapshotStore store;
    for (std::size_t row = 0; row < observations.contexts.size(); ++row) {
        DRAVIK_TRY(const PricingContext context, resolve_context(registry, observations.contexts[row]));
        const auto inserted =
            store.insert(std::make_shared<const MarketSnapshot>(context->snapshot_inputs(observations.instants[row])));
        // Rows count from 1 for the user, so index 0 is reported as row 1. Only a refused
        // insertion gets this prefix; a context that cannot be resolved keeps its own message.
        if (!inserted) return refuse("snapshot row {}: {}", row + 1, inserted.error());
    }
    return store;
}

// A context's handle can stay the same while its contents change, so the handles alone would not
// show that an archive is out of date. The identity of each context therefore goes into the
// fingerprint, beside the handles and the instants.
Answer store_from_contexts(const Call& call) {
    WorkbookRegistry& registry = call.registry();
    DRAVIK_TRY(const Observations observations, read_observations(call));
    std::vector<std::string> identities;
    for (const std::string& context : observations.contexts) {
        // Only the success matters here: the handle must name market data before its identity is
        // computed.
        DRAVIK_CHECK(registry.get<MarketData>(context));
        DRAVIK_TRY(const auto identity, context_fingerprint(registry, context));
        identities.push_back(*identity);
    }
    // Contexts are captured only if the registry runs the builder; until then just their
    // identities have been computed.
    return registry.reuse_or_build(call.text("name"), archive_kind,
                                   fingerprint_inputs(observations.contexts, identities, observations.instants),
                                   [&] { return capture(registry, observations); });
}

// The text itself is the fingerprint's input, so even a change of whitespace counts as a new
// input. Parsing happens inside the builder, where a malformed text becomes a refusal.
Answer store_from_json(const Call& call) {
    const std::string& text = call.text("json");
    return call.registry().reuse_or_build(call.text("name"), archive_kind, fingerprint_inputs(text),
                                          [&] { return MarketSnapshotStore::from_json(text); });
}

Answer store_to_json(const Call& call) {
    DRAVIK_TRY(const auto store, call.registry().get<MarketSnapshotStore>(call.text("store")));
    std::string text = store->to_json();
    // The limit is in UTF-16 units, so the size of the `std::string` in bytes would not do. A text
    // exactly at the limit is still answered.
    if (utf16_length(text) > max_xl_text_length)
        return refuse("Snapshot JSON exceeds Excel's 32767-character cell limit");
    return text;
}

Answer store_timestamps(const Call& call) {
    // Read first, so an invalid flag is refused before the archive is looked up. Only `transpose`
    // is used, as the column has no header to remove.
    DRAVIK_TRY(const TableLayoutFlags layout, read_table_layout(call));
    DRAVIK_TRY(const auto store, call.registry().get<MarketSnapshotStore>(call.text("store")));
    return spill_text_column(store->timestamps(), layout.transpose);
}

// Shared by the three functions that construct an archive.
constexpr std::string_view archive_result = "MarketSnapshotStore handle. Any change of an input makes a new archive.";

}  // namespace

// A `constexpr` variable has internal linkage by default; `extern` lets the declarations that
// inventory.inc expands to in other sources refer to this one. The variable, `internal_name` and
// the line in inventory.inc must all carry the same name, and the parameters the names that the
// body asks for.
extern constexpr WorksheetFunction vj_snapshots_create{
    .name = "VJ.SNAPSHOT.ARCHIVE",
    .internal_name = "vj_snapshots_create",
    .route = Route::Engine,
    .category = Category::Market,
    .body = archive_snapshots,
    .description =
        "Builds a complete snapshot archive from a range of snapshot handles; changing or removing rows rebuilds it",
    .parameters = {takes::text("name"),
                   takes::anything("snapshots",
                                   "Snapshot handle or range of them, in any order; blank cells are skipped, and none "
                                   "at all gives an empty archive")},
    .result = archive_result,
    .errors = "#VALUE! for an invalid name, a stale or wrong-type handle, or two snapshots of one instant.",
};

// `contexts` and `timestamps` bring help of their own because the shared guidance has no row for
// them; `name` takes its text from there.
extern constexpr WorksheetFunction vj_snapshot_from_range{
    .name = "VJ.SNAPSHOT.FROM.RANGE",
    .internal_name = "vj_snapshot_from_range",
    .route = Route::Engine,
    .category = Category::Market,
    .body = store_from_contexts,
    .description =
        "Creates a historical archive from independent arrays of prepared contexts and observation timestamps",
    .parameters = {takes::text("name"),
                   takes::anything("contexts",
                                   "Context handles to capture: one cell, a row or a column, without blanks"),
                   takes::anything("timestamps",
                                   "One offset-aware RFC 3339 text for each context, e.g. 2026-01-15T16:00:00Z; no "
                                   "instant may repeat")},
    .result = archive_result,
    .errors =
        "#VALUE! for an invalid name or timestamp, arrays that are unaligned or hold blanks, a context that cannot be "
        "assembled, or a repeated instant.",
};

extern constexpr WorksheetFunction vj_snapshots_from_json{
    .name = "VJ.SNAPSHOT.FROM.JSON",
    .internal_name = "vj_snapshots_from_json",
    .route = Route::Engine,
    .category = Category::Market,
    .body = store_from_json,
    .description =
        "Loads the native snapshot JSON array shared with the library's other language bindings; duplicate timestamps "
        "are rejected",
    .parameters = {takes::text("name"), takes::text("json")},
    .result = archive_result,
    .errors = "#VALUE! for an invalid name, a text that is not a JSON array of snapshots, or a repeated instant.",
};

// The parameter comes ready-made from `takes::snapshot_store`, and the body looks it up as
// `store`.
extern constexpr WorksheetFunction vj_snapshots_to_json{
    .name = "VJ.SNAPSHOT.TO.JSON",
    .internal_name = "vj_snapshots_to_json",
    .route = Route::Engine,
    .category = Category::Market,
    .body = store_to_json,
    .description =
        "Serializes native snapshot inputs as JSON text; errors if Excel's 32767 UTF-16-unit cell limit is exceeded",
    .parameters = {takes::snapshot_store},
    .result = "Compact JSON array of the snapshots, the earliest first, as VJ.SNAPSHOT.FROM.JSON reads it.",
    .errors = "#VALUE! for a stale or wrong-type handle, or an archive whose text does not fit a cell.",
};

// `transpose` is declared without `headers`, in keeping with a result that has no header row.
extern constexpr WorksheetFunction vj_snapshots_timestamps{
    .name = "VJ.SNAPSHOT.TIMESTAMPS",
    .internal_name = "vj_snapshots_timestamps",
    .route = Route::Engine,
    .category = Category::Market,
    .body = store_timestamps,
    .description = "Spills an archive's observation timestamps in ascending order as UTC RFC 3339 text",
    .parameters = {takes::snapshot_store, takes::transpose},
    .result = "One column of texts without a header; the empty text for an empty archive.",
    .errors = "#VALUE! for a stale or wrong-type handle, or an invalid transpose flag.",
};

}  // namespace dravik::addin
