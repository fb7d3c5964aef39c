#include "dravik/termstructures/fixing_store.hpp"

namespace dravik {

void FixingStore::insert(const MarketIndex& index, Date date, double value) {
    series_[index].insert_or_assign(date, value);
}

Result<const FixingStore::Series*> FixingStore::index_fixings(const MarketIndex& index) const {
    const auto series = series_.find(index);
    if (series == series_.end()) return fail::not_found("Index {} not found in fixings data.", index);
    return &series->second;
}

Result<double> FixingStore::fixing(const MarketIndex& index, Date date) const {
    if (const std::optional<double> value = find(index, date)) return *value;
    DRAVIK_CHECK(index_fixings(index));
    return fail::not_found("Fixings of index {} for date {} not found in fixings data.", index, date);
}

std::optional<double> FixingStore::find(const MarketIndex& index, Date date) const {
    const auto series = series_.find(index);
    if (series == series_.end()) return std::nullopt;
    const auto fixing = series->second.find(date);
    if (fixing == series->second.end()) return std::nullopt;
    return fixing->second;
}

}  // namespace dravik
