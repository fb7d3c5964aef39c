#pragma once

#include "dravik/core/description.hpp"
#include "dravik/core/json/reader.hpp"
#include "dravik/core/json/writer.hpp"
#include "dravik/indices/market_index.hpp"

namespace dravik {

constexpr auto describe(Type<FxPair>) {
    return lenient_record("FxPair", field("base", &FxPair::base), field("quote", &FxPair::quote));
}

/// "SOFR", {"Equity":"name"}, {"FxPair":{"base":"EUR","quote":"USD"}}, {"Collateral":["USD","EUR"]}: never the display
/// text. Unlike `MarketIndex::parse`, the reader minds case and refuses a name that it does not know.
void write_json(json::Writer& writer, const MarketIndex& index);
json::Read<> read_json(json::Reader& reader, MarketIndex& index);

}  // namespace dravik
