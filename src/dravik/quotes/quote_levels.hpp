#pragma once

#include <cstdint>
#include <optional>

#include "dravik/core/enum_names.hpp"
#include "dravik/core/result.hpp"

namespace dravik {

enum class QuoteLevel : std::uint8_t { Mid, Bid, Ask };

constexpr auto names_of(QuoteLevel) {
    return names("Mid", "Bid", "Ask");
}

struct QuoteLevels {
    std::optional<double> mid{};
    std::optional<double> bid{};
    std::optional<double> ask{};

    static QuoteLevels only(QuoteLevel side, double value);

    /// Fails when that side is absent: no other side ever stands in for it.
    Result<double> level(QuoteLevel side) const;

    friend bool operator==(const QuoteLevels&, const QuoteLevels&) = default;
};

}  // namespace dravik
