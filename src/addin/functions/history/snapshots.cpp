/*
 * Turns a context into a storable market snapshot and an archived snapshot back into a context,
 * with functions beside them that make the selector and read a snapshot's dates. Objects pass from
 * one function to another through handles in the workbook's registry: a body parses its texts or
 * resolves its handles, then stores its result under `name` with a fingerprint of the inputs. An
 * archive and a selector must therefore exist before VJ.SNAPSHOT.SELECT or
 * VJ.CONTEXT.FROM.SNAPSHOT can use them. The two readers of dates return text and store nothing.
 */
#include <optional>
#include <string>
#include <utility>

#include "addin/contexts/history/selection_options.hpp"
#include "addin/contexts/history/snapshot_context.hpp"
#include "addin/functions/history/snapshot_parameters.hpp"
#include "dravik/formats/snapshot_forms.hpp"

namespace dravik::addin {
namespace {

// The timestamp is parsed before the context is resolved, so when both are bad the fault of the
// timestamp is the one reported. It is not compared here with any date of the context.
Answer snapshot_from_context(const Call& call) {
    DRAVIK_TRY(const Timestamp instant, parse_observation_timestamp(call.text("timestamp")));
    DRAVIK_TRY(const PricingContext context, resolve_context(call.registry(), call.text("context")));
    MarketSnapshot snapshot = context->snapshot_inputs(instant);
    // Taken while `snapshot` is still whole: the next statement moves it into the registry, and a
    // fingerprint read after that would describe a moved-from object.
    InputFingerprint fingerprint = fingerprint_inputs(snapshot);
    return call.registry().store(call.text("name"), std::move(snapshot), std::move(fingerprint));
}

// An omitted rule or quote level reaches `parse_selection_options` as an empty optional, which
// leaves the defaults to that parser. The fingerprint is of the parsed selector and not of the
// typed texts.
Answer create_snapshot_selector(const Call& call) {
    DRAVIK_TRY(const SnapshotSelector selector,
               parse_selection_options(call.text("timestamp"),
                                       {call.optional_text("rule"), call.optional_text("quote_level")}));
    return call.registry().store(call.text("name"), selector, fingerprint_inputs(selector));
}

// The selector's quote level plays no part here, because the result is the whole snapshot and not
// prices read from it.
Answer select_snapshot(const Call& call) {
    WorkbookRegistry& registry = call.registry();
    DRAVIK_TRY(const auto store, registry.get<MarketSnapshotStore>(call.text("store")));
    DRAVIK_TRY(const auto selector, registry.get<SnapshotSelector>(call.text("selector")));
    // The fingerprint is made of the two handle texts, not of the archive's contents. The builder
    // borrows `store` and `selector` by reference, so it must not run after this function has
    // returned.
    return registry.reuse_or_build(call.text("name"), ObjectKind<MarketSnapshot>::name,
                                   fingerprint_inputs(call.text("store"), call.text("selector")),
                                   [&] { return store->select(selector->timestamp, selector->rule); });
}

Answer context_from_snapshot(const Call& call) {
    WorkbookRegistry& registry = call.registry();
    const std::optional<std::string_view> source = call.optional_text("fixings");
    // An omitted flag is settled as true before it enters the fingerprint, so leaving it out and
    // typing TRUE count as the same input.
    const bool anchor_fixings = call.optional_boolean("anchor_fixings").value_or(true);
    DRAVIK_TRY(const auto store, registry.get<MarketSnapshotStore>(call.text("store")));
    DRAVIK_TRY(const auto selector, registry.get<SnapshotSelector>(call.text("selector")));
    // Resolved outside the builder, so a faulty fixings handle is reported even where an earlier
    // context could have been reused.
    DRAVIK_TRY(const SharedFixings fixings, source ? fixings_source(registry, *source) : SharedFixings());

    return registry.reuse_or_build(
        call.text("name"), ObjectKind<MarketData>::name,
        fingerprint_inputs(call.text("store"), call.text("selector"), source, anchor_fixings),
        [&]() -> Result<PricingContext> {
            DRAVIK_TRY(const SharedSnapshot snapshot, store->select(selector->timestamp, selector->rule));
            // Here the quote level takes effect: a selector at Bid gives a context made at Bid,
            // though the snapshot is the same one that Mid would have matched, since `select` is
            // given the timestamp and rule alone.
            return cached_snapshot_context(registry, snapshot, {selector->level, fixings, anchor_fixings});
        });
}

Answer snapshot_timestamp(const Call& call) {
    DRAVIK_TRY(const SharedSnapshot snapshot, call.registry().get<MarketSnapshot>(call.text("snapshot")));
    return to_string(snapshot->timestamp);
}

// Read from the quotes and not cut from the timestamp: a market of 15 January may have been
// observed at an instant that is already 16 January in UTC.
Answer snapshot_reference_date(const Call& call) {
    DRAVIK_TRY(const SharedSnapshot snapshot, call.registry().get<MarketSnapshot>(call.text("snapshot")));
    return to_string(snapshot->quotes.reference_date());
}

constexpr Parameter snapshot_parameter =
    takes::text("snapshot", "Snapshot handle from VJ.SNAPSHOT.FROM.CONTEXT or VJ.SNAPSHOT.SELECT");

constexpr std::string_view reader_errors = "#VALUE! for a malformed, missing, stale or wrong-type handle.";

}  // namespace

// `extern` gives the declaration external linkage, which a namespace-scope constexpr variable
// would otherwise lack, so code in other source files can refer to it by name. The names in
// `parameters` must match the keys that the body reads.
extern constexpr WorksheetFunction vj_snapshot_from_context{
    .name = "VJ.SNAPSHOT.FROM.CONTEXT",
    .internal_name = "vj_snapshot_from_context",
    .route = Route::Engine,
    .category = Category::Market,
    .body = snapshot_from_context,
    .description =
        "Captures serializable base market inputs from a context at an observation timestamp; excludes fixings and "
        "temporary scenarios",
    .parameters = {takes::text("name"), takes::text("timestamp"), takes::text("context")},
    .result = "MarketSnapshot handle: the context's quotes, FX rates and configurations, without its fixings.",
    .errors = "#VALUE! for an invalid name or timestamp, or a context that cannot be assembled.",
};

extern constexpr WorksheetFunction vj_snapshot_selector{
    .name = "VJ.SNAPSHOT.SELECTOR",
    .internal_name = "vj_snapshot_selector",
    .route = Route::Engine,
    .category = Category::Market,
    .body = create_snapshot_selector,
    .description = "Creates a selector of an archived market from an instant, a matching rule and a quote level",
    .parameters = {takes::text("name"), takes::text("timestamp"), takes::optional_text("rule"),
                   takes::snapshot_quote_level},
    .result = "SnapshotSelector handle for VJ.SNAPSHOT.SELECT and VJ.CONTEXT.FROM.SNAPSHOT.",
    .errors = "#VALUE! for an invalid name, timestamp, rule or quote level.",
};

extern constexpr WorksheetFunction vj_snapshots_select{
    .name = "VJ.SNAPSHOT.SELECT",
    .internal_name = "vj_snapshots_select",
    .route = Route::Engine,
    .category = Category::Market,
    .body = select_snapshot,
    .description = "Returns the complete snapshot that a selector matches in an archive",
    .parameters = {takes::text("name"), takes::snapshot_store, takes::snapshot_selector},
    .result = "MarketSnapshot handle. The snapshot keeps its own instant, which may differ from the selector's.",
    .errors = "#VALUE! for an invalid name, a stale or wrong-type handle, or when no snapshot matches.",
};

extern constexpr WorksheetFunction vj_context_from_snapshot{
    .name = "VJ.CONTEXT.FROM.SNAPSHOT",
    .internal_name = "vj_context_from_snapshot",
    .route = Route::Engine,
    .category = Category::Pricing,
    .body = context_from_snapshot,
    .description =
        "Builds and initializes a context from the archive's selected complete market; fixings are supplied separately",
    .parameters = {takes::text("name"), takes::snapshot_store, takes::snapshot_selector, takes::snapshot_fixings,
                   takes::optional_boolean("anchor_fixings")},
    .result = "Handle of a complete context, valued on the snapshot's market date. It takes no additions.",
    .errors =
        "#VALUE! for an invalid name, a stale or wrong-type handle, when no snapshot matches, or for a snapshot with "
        "invalid FX rates or configurations.",
};

extern constexpr WorksheetFunction vj_snapshot_timestamp{
    .name = "VJ.SNAPSHOT.TIMESTAMP",
    .internal_name = "vj_snapshot_timestamp",
    .route = Route::Engine,
    .category = Category::Market,
    .body = snapshot_timestamp,
    .description = "Returns the snapshot's actual observation timestamp as UTC RFC 3339 text",
    .parameters = {snapshot_parameter},
    .result = "Text such as 2026-01-15T16:00:00+00:00.",
    .errors = reader_errors,
};

extern constexpr WorksheetFunction vj_snapshot_reference_date{
    .name = "VJ.SNAPSHOT.REFERENCE.DATE",
    .internal_name = "vj_snapshot_reference_date",
    .route = Route::Engine,
    .category = Category::Market,
    .body = snapshot_reference_date,
    .description = "Returns the snapshot's market business date, which is the selected context's valuation date",
    .parameters = {snapshot_parameter},
    .result = "ISO date text.",
    .errors = reader_errors,
};

}  // namespace dravik::addin
