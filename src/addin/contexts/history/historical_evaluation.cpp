/*
 * Prices a list of instruments, each on the archived market that its timestamp selects. Handles
 * and timestamps are resolved for the whole batch first, so a bad one fails before any market is
 * built. Rows are then grouped by snapshot, one market is made for each group, and its rows are
 * priced with the one shared pricer. Results are written back by row number, which restores the
 * input order.
 */
#include "addin/contexts/history/historical_evaluation.hpp"

#include <cstddef>
#include <map>
#include <utility>

#include "addin/contexts/evaluation/request_texts.hpp"
#include "addin/contexts/evaluation/trade_evaluation.hpp"
#include "addin/contexts/history/snapshot_context.hpp"

namespace dravik::addin {
namespace {

// Adds the row to an error and passes a value through. Rows count from 0 in the code and from 1 in
// the message, so index 0 is reported as row 1.
template <class T, class Error>
WorksheetResult<T> in_row(std::size_t row, Result<T, Error> result) {
    if (!result) return refuse("historical pricing row {}: {}", row + 1, result.error());
    return *std::move(result);
}

/// The rows whose timestamps select one snapshot.
struct Group {
    SharedSnapshot snapshot;
    // One level serves the whole group, since the batch has a single set of selection options.
    QuoteLevel level;
    std::vector<std::size_t> rows;
};

WorksheetResult<std::map<Timestamp, Group>> group_rows(const MarketSnapshotStore& store, const HistoricalBatch& batch) {
    std::map<Timestamp, Group> groups;
    for (std::size_t row = 0; row < batch.timestamps.size(); ++row) {
        DRAVIK_TRY(const auto selector, in_row(row, parse_selection_options(batch.timestamps[row], batch.selection)));
        DRAVIK_TRY(const SharedSnapshot snapshot, in_row(row, store.select(selector.timestamp, selector.rule)));
        // The key is the snapshot's own instant, not the one asked for. Under Previous, rows for
        // 10:00 and 10:05 that both find a 09:30 snapshot share one group. An existing group is
        // kept and only gains the row.
        groups.try_emplace(snapshot->timestamp, Group{snapshot, selector.level}).first->second.rows.push_back(row);
    }
    return groups;
}

WorksheetResult<double> evaluate_row(const PricerRegistry& pricer, const StoredObject& instrument, RequestItem request,
                                     const MarketData& market) {
    // The position is made on this group's market, because its trade date is that market's
    // evaluation date.
    DRAVIK_TRY(const StoredObject trade, as_traded(instrument, market));
    DRAVIK_TRY(const EvaluationResults results, evaluate_stored_trade(pricer, trade, {&request, 1}, market));
    return scalar_measure(results, request);
}

}  // namespace

WorksheetResult<std::vector<double>> evaluate_from_snapshots(WorkbookRegistry& registry, const HistoricalBatch& batch) {
    const std::size_t count = batch.instruments.size();
    if (count == 0 || count != batch.timestamps.size())
        return refuse("supply one origination timestamp per instrument");
    DRAVIK_TRY(const auto pricer, registry.get<PricerRegistry>(batch.pricer));
    DRAVIK_TRY(const auto store, registry.get<MarketSnapshotStore>(batch.store));
    DRAVIK_TRY(const SharedFixings fixings,
               batch.fixings.empty() ? SharedFixings() : fixings_source(registry, batch.fixings));
    // Each row yields one number, so a table measure is refused before any row is read.
    if (!is_scalar(batch.request)) return refuse("historical batches require a scalar request");
    std::vector<const ObjectRecord*> instruments(count);
    for (std::size_t row = 0; row < count; ++row) {
        DRAVIK_TRY(instruments[row], in_row(row, registry.get_dependency(batch.instruments[row])));
    }
    DRAVIK_TRY(const auto groups, group_rows(*store, batch));

    std::vector<double> values(count);
    for (const Group& group : std::views::values(groups)) {
        // Held for the whole group, so its rows share the curves already built. A failure is
        // reported under the group's first row, which exists because a group is created together
        // with a row.
        DRAVIK_TRY(
            const PricingContext market,
            in_row(group.rows.front(), cached_snapshot_context(registry, group.snapshot, {group.level, fixings})));
        for (const std::size_t row : group.rows) {
            DRAVIK_TRY(values[row],
                       in_row(row, evaluate_row(*pricer, instruments[row]->object, batch.request, *market)));
        }
    }
    return values;
}

}  // namespace dravik::addin
