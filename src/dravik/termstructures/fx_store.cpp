/*
 * Keeps exchange rates in a vector sorted by base and then quote, and answers a request from the
 * stored pair or, failing that, from a breadth-first search over the pairs. Insertion and direct
 * lookup share one binary search, so both depend on that order. Weights name a pair by its
 * position, so inserting a new pair shifts those behind it, and weights taken earlier no longer
 * match the store.
 */
#include "dravik/termstructures/fx_store.hpp"

#include <algorithm>
#include <array>
#include <bitset>
#include <utility>

namespace dravik {
namespace {

constexpr std::size_t currency_count = enum_values<Currency>.size();

/// A currency that the search has reached, and the last step of the way there.
struct Stop {
    Currency currency;
    double rate;
    // An index into the stops, as `pair` is one into the pairs. Neither is read for the first
    // stop, where the walk back ends.
    std::size_t previous_stop;
    std::size_t pair;
};

// Walks back from the last stop to the first and adds the derivative of the whole rate by each
// pair on the way. The rate is a product of pair rates to the power 1 or -1, hence exponent * rate
// / pair rate. With EUR/USD at 1.25, USD to EUR gives 0.8, and the weight is -0.8 / 1.25 = -0.64.
void append_weights(std::span<const Stop> stops, std::span<const FxRateRecord> pairs, std::vector<Weight>& weights) {
    for (std::size_t i = stops.size() - 1; i != 0; i = stops[i].previous_stop) {
        const FxRateRecord& pair = pairs[stops[i].pair];
        const double exponent = pair.quote == stops[i].currency ? 1.0 : -1.0;
        weights.push_back({stops[i].pair, exponent * stops.back().rate / pair.rate});
    }
}

/// Breadth first, so that the chain is a shortest one.
Result<double> chained_rate(std::span<const FxRateRecord> pairs, Currency from, Currency to,
                            std::vector<Weight>* weights) {
    // Has room for each currency once, which is enough because `reached` is tested before every
    // arrival after the first.
    std::array<Stop, currency_count> stops;
    std::size_t stop_count = 0;
    std::bitset<currency_count> reached;
    const auto arrive = [&](const Stop& stop) {
        stops[stop_count++] = stop;
        reached.set(static_cast<std::size_t>(stop.currency));
    };

    arrive({.currency = from, .rate = 1.0});
    for (std::size_t current = 0; current < stop_count; ++current) {
        const Stop here = stops[current];
        for (std::size_t i = 0; i < pairs.size(); ++i) {
            const auto& [base, quote, rate] = pairs[i];
            if (base != here.currency && quote != here.currency) continue;
            const Currency next = base == here.currency ? quote : base;
            if (reached.test(static_cast<std::size_t>(next))) continue;
            arrive({next, next == quote ? here.rate * rate : here.rate / rate, current, i});
            if (next != to) continue;
            if (weights) append_weights(std::span(stops).first(stop_count), pairs, *weights);
            return stops[stop_count - 1].rate;
        }
    }
    return fail::not_found("No exchange rate path between {} and {}", from, to);
}

}  // namespace

FxStore FxStore::from_rates(std::span<const FxRateRecord> records) {
    FxStore store;
    for (const auto& [base, quote, rate] : records)
        store.insert(base, quote, rate);
    return store;
}

std::optional<double> FxStore::insert(Currency base, Currency quote, double rate) {
    const std::size_t position = position_for(base, quote);
    if (holds_at(position, base, quote)) return std::exchange(rates_[position].rate, rate);
    rates_.insert(rates_.begin() + static_cast<std::ptrdiff_t>(position), {base, quote, rate});
    return std::nullopt;
}

Result<double> FxStore::exchange_rate(Currency from, Currency to, std::vector<Weight>* weights) const {
    // Holds even for a currency that no pair mentions, and appends no weights.
    if (from == to) return 1.0;
    const std::size_t position = position_for(from, to);
    // A pair held as asked wins over its opposite, which the search would find as a chain of one
    // step and divide by.
    if (!holds_at(position, from, to)) return chained_rate(rates_, from, to, weights);
    if (weights) weights->push_back({position, 1.0});
    return rates_[position].rate;
}

std::size_t FxStore::position_for(Currency base, Currency quote) const {
    const auto key_of = [](const FxRateRecord& record) { return std::pair(record.base, record.quote); };
    const auto found = std::ranges::lower_bound(rates_, std::pair(base, quote), {}, key_of);
    return static_cast<std::size_t>(found - rates_.begin());
}

bool FxStore::holds_at(std::size_t position, Currency base, Currency quote) const {
    return position < rates_.size() && rates_[position].base == base && rates_[position].quote == quote;
}

}  // namespace dravik
