#include "dravik/termstructures/fixing_store.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace dravik {
namespace {

/// The first fixing on or after the date, searched for from `guess` with widening steps: a few steps when the guess is
/// close, and never more than twice those of a search from the middle.
FixingStore::Series::const_iterator first_on_or_after(const FixingStore::Series& series, Date date, std::size_t guess) {
    if (series.empty() || date <= series.front().date) return series.begin();
    if (series.back().date < date) return series.end();
    // Now series[low].date < date <= series[high].date holds for low = 0 and high = last.
    const std::size_t last = series.size() - 1;
    std::size_t low = std::min(guess, last);
    std::size_t high = low;
    if (series[low].date < date) {
        for (std::size_t step = 1;; step *= 2) {
            high = std::min(low + step, last);
            if (!(series[high].date < date)) break;
            low = high;
        }
    } else {
        for (std::size_t step = 1;; step *= 2) {
            low = high - std::min(step, high);
            if (series[low].date < date) break;
            high = low;
        }
    }
    return std::lower_bound(series.begin() + static_cast<std::ptrdiff_t>(low) + 1,
                            series.begin() + static_cast<std::ptrdiff_t>(high) + 1, date,
                            [](const FixingStore::Fixing& fixing, Date on) { return fixing.date < on; });
}

/// Daily fixings are nearly evenly spaced, so the search starts where an evenly spaced series would hold the date:
/// a few steps, without the mispredicted branches of a search from the middle.
FixingStore::Series::const_iterator first_on_or_after(const FixingStore::Series& series, Date date) {
    if (series.empty() || date <= series.front().date) return series.begin();
    if (series.back().date < date) return series.end();
    const std::size_t last = series.size() - 1;
    const std::int64_t span = series.back().date.days_since(series.front().date);
    const std::size_t guess =
        static_cast<std::size_t>(date.days_since(series.front().date) * static_cast<std::int64_t>(last) / span);
    return first_on_or_after(series, date, guess);
}

}  // namespace

void FixingStore::insert(const MarketIndex& index, Date date, double value) {
    auto series = std::ranges::lower_bound(series_, index, {}, &std::pair<MarketIndex, Series>::first);
    if (series == series_.end() || series->first != index) series = series_.insert(series, {index, {}});
    Series& fixings = series->second;
    if (fixings.empty() || fixings.back().date < date) {
        fixings.push_back({date, value});
        return;
    }
    const auto at = fixings.begin() + (first_on_or_after(fixings, date) - fixings.cbegin());
    if (at->date == date)
        at->value = value;
    else
        fixings.insert(at, {date, value});
}

const FixingStore::Series* FixingStore::series_of(const MarketIndex& index) const {
    for (const auto& [series_index, series] : series_)
        if (series_index == index) return &series;
    return nullptr;
}

Result<const FixingStore::Series*> FixingStore::index_fixings(const MarketIndex& index) const {
    if (const Series* series = series_of(index)) return series;
    return fail::not_found("Index {} not found in fixings data.", index);
}

Result<double> FixingStore::fixing(const MarketIndex& index, Date date) const {
    if (const std::optional<double> value = find(index, date)) return *value;
    DRAVIK_CHECK(index_fixings(index));
    return fail::not_found("Fixings of index {} for date {} not found in fixings data.", index, date);
}

std::optional<double> FixingStore::find(const MarketIndex& index, Date date) const {
    const Series* series = series_of(index);
    if (!series) return std::nullopt;
    const auto fixing = first_on_or_after(*series, date);
    if (fixing == series->end() || fixing->date != date) return std::nullopt;
    return fixing->value;
}

std::optional<double> FixingStore::Reader::search(Date date) {
    if (!series_) return std::nullopt;
    const auto fixing = first_on_or_after(*series_, date, next_);
    if (fixing == series_->end() || fixing->date != date) return std::nullopt;
    next_ = static_cast<std::size_t>(fixing - series_->begin()) + 1;
    return fixing->value;
}

}  // namespace dravik
