/*
 * Writes a market index to JSON and reads it back. A standard index is a bare name, and any other
 * is a variant whose tag is its kind and whose data depends on that kind. Reading matches the tag
 * against one table that joins both sets of names, and the position found there tells which form
 * follows. The order of that table and the arithmetic in read_json therefore have to change
 * together.
 */
#include "dravik/formats/index_forms.hpp"

#include <algorithm>
#include <array>

#include "dravik/core/json/from_text.hpp"
#include "dravik/core/json/to_text.hpp"

namespace dravik {
namespace {

constexpr std::size_t standard_count = enum_names<StandardIndex>.size();

/// Every standard index, then every kind after `Standard`.
constexpr auto variant_names = [] {
    // The size is one less than both sets together because the kind Standard is never a tag: a
    // standard index is written under its own name.
    std::array<std::string_view, standard_count + enum_names<IndexKind>.size() - 1> all;
    const auto kinds = std::ranges::copy(enum_names<StandardIndex>, all.begin()).out;
    std::copy(enum_names<IndexKind>.begin() + 1, enum_names<IndexKind>.end(), kinds);
    return all;
}();

json::Read<> read_collateral(json::Reader& reader, MarketIndex& index) {
    constexpr std::string_view wanted = "tuple variant MarketIndex::Collateral";
    std::array<Currency, 2> currencies{};
    DRAVIK_CHECK(reader.begin_array(wanted));
    for (std::size_t position = 0; position < currencies.size(); ++position) {
        DRAVIK_TRY(const bool present, reader.next_element());
        // An array that ends early is reported with the number of elements it had, so one currency
        // alone gives length 1 where 2 are wanted.
        if (!present) return reader.invalid_length(position, wanted, currencies.size());
        DRAVIK_CHECK(read_json(reader, currencies[position]));
    }
    // The order matters: the first element is the currency of the flows and the second the
    // collateral currency, just as write_json puts them.
    index = MarketIndex::collateral(currencies[0], currencies[1]);
    return reader.end_array();
}

json::Read<> read_data(json::Reader& reader, IndexKind kind, MarketIndex& index) {
    if (kind == IndexKind::Collateral) return read_collateral(reader, index);
    if (kind == IndexKind::FxPair) {
        FxPair pair;
        DRAVIK_CHECK(read_json(reader, pair));
        index = MarketIndex::fx(pair);
        return {};
    }
    DRAVIK_TRY(const std::string_view name, reader.string());
    // Every kind not named before falls to other, so a new kind with data of its own needs a
    // branch here.
    index = kind == IndexKind::Equity   ? MarketIndex::equity(name)
            : kind == IndexKind::Credit ? MarketIndex::credit(name)
                                        : MarketIndex::other(name);
    return {};
}

}  // namespace

void write_json(json::Writer& writer, const MarketIndex& index) {
    const std::string_view kind = to_string(index.kind());
    if (const auto standard = index.standard())
        write_json(writer, *standard);
    else if (const auto pair = index.fx_pair())
        write_variant(writer, kind, *pair);
    else if (const auto collateral = index.collateral_pair())
        write_variant(writer, kind, std::pair(collateral->currency, collateral->collateral_currency));
    else
        write_variant(writer, kind, index.name());
}

json::Read<> read_json(json::Reader& reader, MarketIndex& index) {
    DRAVIK_TRY(auto variant, json::VariantReader::begin(reader, variant_names));
    if (variant.index() < standard_count) {
        index = enum_values<StandardIndex>[variant.index()];
        return variant.without_data();
    }
    // The first position after the standard names stands for the second kind, since Standard was
    // left out. With 10 standard indices, position 10 gives 10 - 10 + 1 = 1.
    const IndexKind kind = enum_values<IndexKind>[variant.index() - standard_count + 1];
    return variant.with_data(kind == IndexKind::Collateral ? "tuple" : "newtype",
                             [&] { return read_data(reader, kind, index); });
}

}  // namespace dravik
