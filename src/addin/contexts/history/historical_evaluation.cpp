#include "addin/contexts/history/historical_evaluation.hpp"

#include <cstddef>
#include <map>
#include <utility>

#include "addin/contexts/evaluation/request_texts.hpp"
#include "addin/contexts/evaluation/trade_evaluation.hpp"
#include "addin/contexts/history/snapshot_context.hpp"

namespace dravik::addin {
namespace {

template <class T, class Error>
WorksheetResult<T> in_row(std::size_t row, Result<T, Error> result) {
    if (!result) return refuse("historical pricing row {}: {}", row + 1, result.error());
    return *std::move(result);
}

/// The rows whose timestamps select one snapshot.
struct Group {
    SharedSnapshot snapshot;
    QuoteLevel level;
    std::vector<std::size_t> rows;
};

WorksheetResult<std::map<Timestamp, Group>> group_rows(const MarketSnapshotStore& store, const HistoricalBatch& batch) {
    std::map<Timestamp, Group> groups;
    for (std::size_t row = 0; row < batch.timestamps.size(); ++row) {
        DRAVIK_TRY(const auto selector, in_row(row, parse_selection_options(batch.timestamps[row], batch.selection)));
        DRAVIK_TRY(const SharedSnapshot snapshot, in_row(row, store.select(selector.timestamp, selector.rule)));
        groups.try_emplace(snapshot->timestamp, Group{snapshot, selector.level}).first->second.rows.push_back(row);
    }
    return groups;
}

}  // namespace

WorksheetResult<std::vector<double>> evaluate_from_snapshots(WorkbookRegistry& registry, const HistoricalBatch& batch) {
    const std::size_t count = batch.instruments.size();
    if (count == 0 || count != batch.timestamps.size())
        return refuse("supply one origination timestamp per instrument");
    DRAVIK_CHECK(registry.get<PricerRegistry>(batch.pricer));
    DRAVIK_TRY(const auto store, registry.get<MarketSnapshotStore>(batch.store));
    DRAVIK_TRY(const SharedFixings fixings,
               batch.fixings.empty() ? SharedFixings() : fixings_source(registry, batch.fixings));
    if (!is_scalar(batch.request)) return refuse("historical batches require a scalar request");
    for (std::size_t row = 0; row < count; ++row)
        DRAVIK_CHECK(in_row(row, registry.get_dependency(batch.instruments[row])));
    DRAVIK_TRY(const auto groups, group_rows(*store, batch));

    std::vector<double> values(count);
    for (const Group& group : std::views::values(groups)) {
        DRAVIK_TRY(
            const PricingContext market,
            in_row(group.rows.front(), cached_snapshot_context(registry, group.snapshot, {group.level, fixings})));
        for (const std::size_t row : group.rows) {
            DRAVIK_TRY(values[row], in_row(row, evaluate_measure(registry, *market, batch.instruments[row],
                                                                 batch.request, {.pricer = batch.pricer})));
        }
    }
    return values;
}

}  // namespace dravik::addin
