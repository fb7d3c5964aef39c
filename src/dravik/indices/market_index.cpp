/*
 * Creates, parses and prints the identity of a market observable. An index is a small code plus,
 * for the named kinds, a shared immutable string; the factories fill one or the other, and the
 * typed accessors test the kind before they read the code. Printing relies on those accessors to
 * choose a form. Parsing tries the specific forms first and falls back to a plain name, so it
 * cannot report an error.
 */
#include "dravik/indices/market_index.hpp"

#include "dravik/core/diagnostic_text.hpp"
#include "dravik/core/text.hpp"

namespace dravik {
namespace {

// Splits at the first slash. Failure is an empty result and not an error, because the caller then
// treats the whole text as a name.
std::optional<MarketIndex> collateral_named(std::string_view currencies) {
    const auto slash = currencies.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    const auto first = parse_currency(currencies.substr(0, slash));
    const auto second = parse_currency(currencies.substr(slash + 1));
    if (!first || !second) return std::nullopt;
    return MarketIndex::collateral(*first, *second);
}

}  // namespace

// The one place that allocates a name; copies of the index share it. An empty name is stored too,
// yet equals the null pointer of a default index, since comparison goes through `name()`.
MarketIndex::MarketIndex(IndexKind kind, std::string_view name)
    : code_{.kind = kind}, name_(std::make_shared<const std::string>(name)) {}

MarketIndex MarketIndex::equity(std::string_view name) {
    return {IndexKind::Equity, name};
}

// The name stays null, because the two currencies are the whole identity. Their order matters:
// EUR/USD and USD/EUR are different indices.
MarketIndex MarketIndex::fx(FxPair pair) {
    return MarketIndex(Code{.kind = IndexKind::FxPair, .first = pair.base, .second = pair.quote});
}

MarketIndex MarketIndex::collateral(Currency currency, Currency collateral_currency) {
    return MarketIndex(Code{.kind = IndexKind::Collateral, .first = currency, .second = collateral_currency});
}

MarketIndex MarketIndex::credit(std::string_view name) {
    return {IndexKind::Credit, name};
}

MarketIndex MarketIndex::other(std::string_view name) {
    return {IndexKind::Other, name};
}

// A form that matches outside but not inside falls through: "FxPair(USDUSD)" fails in
// `FxPair::parse` and becomes an `Other` index with that full text as its name.
MarketIndex MarketIndex::parse(std::string_view text) {
    if (const auto index = enum_named_ignoring_case<StandardIndex>(text)) return *index;
    if (equal_ignoring_case(text, "€STR")) return ESTR;
    if (const auto name = enclosed(text, "Credit(", ")")) return credit(trim(*name));
    if (const auto codes = enclosed(text, "FxPair(", ")"))
        if (const auto pair = FxPair::parse(*codes)) return fx(*pair);
    if (const auto currencies = enclosed(text, "Collateral(", ")"))
        if (const auto index = collateral_named(*currencies)) return *index;
    return other(text);
}

// Without the test an index of another kind would report the enumerator whose value is zero, as
// unused fields of the code are zero.
std::optional<StandardIndex> MarketIndex::standard() const {
    if (kind() != IndexKind::Standard) return std::nullopt;
    return code_.standard;
}

std::optional<FxPair> MarketIndex::fx_pair() const {
    if (kind() != IndexKind::FxPair) return std::nullopt;
    return FxPair{code_.first, code_.second};
}

std::optional<CollateralPair> MarketIndex::collateral_pair() const {
    if (kind() != IndexKind::Collateral) return std::nullopt;
    return CollateralPair{code_.first, code_.second};
}

// Meant for display: `parse` does not read the "COLL:", "EQ:" and "CREDIT:" prefixes and would
// make an `Other` index of such text.
std::string to_string(const MarketIndex& index) {
    if (const auto standard = index.standard()) return std::string(to_string(*standard));
    if (const auto pair = index.fx_pair()) return formatted("FxPair({})", *pair);
    if (const auto pair = index.collateral_pair())
        return formatted("COLL:{}/{}", pair->currency, pair->collateral_currency);
    if (index.kind() == IndexKind::Equity) return formatted("EQ:{}", index.name());
    if (index.kind() == IndexKind::Credit) return formatted("CREDIT:{}", index.name());
    return std::string(index.name());
}

std::string diagnostic_text(const MarketIndex& index) {
    if (const auto standard = index.standard()) return diagnostic_text(*standard);
    const std::string_view kind = to_string(index.kind());
    if (const auto pair = index.fx_pair()) return diagnostic_variant(kind, {diagnostic_text(*pair)});
    if (const auto pair = index.collateral_pair())
        return diagnostic_variant(kind, {diagnostic_text(pair->currency), diagnostic_text(pair->collateral_currency)});
    return diagnostic_variant(kind, {quoted_text(index.name())});
}

// Only collateral and credit need a form of their own here; standard names and "FxPair(EURUSD)"
// already read the same in `to_string` and `parse`.
std::string identifier_field(const MarketIndex& index) {
    if (const auto pair = index.collateral_pair())
        return formatted("Collateral({}/{})", pair->currency, pair->collateral_currency);
    if (index.kind() == IndexKind::Credit) return formatted("Credit({})", index.name());
    return to_string(index);
}

}  // namespace dravik
