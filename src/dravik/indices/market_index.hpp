#pragma once

#include <compare>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "dravik/core/enum_names.hpp"
#include "dravik/core/result.hpp"
#include "dravik/indices/currency.hpp"
#include "dravik/indices/fx_pair.hpp"
#include "dravik/indices/standard_index.hpp"

namespace dravik {

class RateIndex;

enum class IndexKind : std::uint8_t { Standard, Equity, FxPair, Collateral, Credit, Other };

constexpr auto names_of(IndexKind) {
    return names("Standard", "Equity", "FxPair", "Collateral", "Credit", "Other");
}

/// Names the curve that discounts flows in `currency` under collateral posted in `collateral_currency`.
struct CollateralPair {
    Currency currency{};
    Currency collateral_currency{};

    friend constexpr bool operator==(CollateralPair, CollateralPair) = default;
};

/// The identity of a market observable, and the key of its curves, surfaces and fixings.
/// Copies never allocate. Indices are ordered by kind, then by enumerator or by the bytes of their name.
class MarketIndex {
public:
    /// Inside a template or a generic lambda write `StandardIndex::SOFR`: GCC 12 crashes there on `MarketIndex::SOFR`.
    using enum StandardIndex;

    /// The `Other` index with an empty name.
    MarketIndex() = default;

    /// Implicit, so that `MarketIndex::SOFR` serves wherever an index is expected.
    MarketIndex(StandardIndex index) : code_{.kind = IndexKind::Standard, .standard = index} {}

    static MarketIndex equity(std::string_view name);
    static MarketIndex fx(FxPair pair);
    static MarketIndex collateral(Currency currency, Currency collateral_currency);
    static MarketIndex credit(std::string_view name);
    static MarketIndex other(std::string_view name);

    /// A standard name in any case, "FxPair(EURUSD)", "Credit(name)" or "Collateral(USD/EUR)". Any other text, even a
    /// standard name with a blank beside it, is the name of an `Other` index.
    static MarketIndex parse(std::string_view text);

    IndexKind kind() const { return code_.kind; }

    /// Each is absent for an index of any other kind.
    std::optional<StandardIndex> standard() const;
    std::optional<FxPair> fx_pair() const;
    std::optional<CollateralPair> collateral_pair() const;

    /// The name of an `Equity`, `Credit` or `Other` index; empty for the other kinds.
    std::string_view name() const { return name_ ? std::string_view(*name_) : std::string_view(); }

    bool is_rate_index() const { return code_.kind == IndexKind::Standard && code_.standard != VIX; }

    /// The conventions of a rate index (dravik/indices/rate_index.hpp). Fails for every other index.
    Result<RateIndex> rate_index() const;

    friend bool operator==(const MarketIndex& a, const MarketIndex& b) {
        return a.code_ == b.code_ && (a.name_ == b.name_ || a.name() == b.name());
    }

    friend std::strong_ordering operator<=>(const MarketIndex& a, const MarketIndex& b) {
        if (a.code_ != b.code_) return a.code_ <=> b.code_;
        return a.name_ == b.name_ ? std::strong_ordering::equal : a.name() <=> b.name();
    }

private:
    /// All of an index but its name. The fields that its kind does not use are zero.
    struct Code {
        IndexKind kind = IndexKind::Other;
        StandardIndex standard{};
        Currency first{};
        Currency second{};

        friend constexpr auto operator<=>(Code, Code) = default;
    };

    explicit MarketIndex(Code code) : code_(code) {}
    MarketIndex(IndexKind kind, std::string_view name);

    Code code_{IndexKind::Other, {}, {}, {}};
    std::shared_ptr<const std::string> name_;
};

/// What a user reads: "SOFR", "EQ:name", "FxPair(EURUSD)", "COLL:USD/EUR", "CREDIT:name", or an `Other` index's name.
std::string to_string(const MarketIndex& index);

/// SOFR, Credit("name"), Collateral(USD, EUR)
std::string diagnostic_text(const MarketIndex& index);

/// The index as a field of a quote identifier, in the form that `MarketIndex::parse` reads. An equity has no such form
/// and is written as by `to_string`.
std::string identifier_field(const MarketIndex& index);

}  // namespace dravik
