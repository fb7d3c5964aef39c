#pragma once

#include <compare>
#include <string>
#include <string_view>

#include "dravik/core/result.hpp"
#include "dravik/indices/currency.hpp"

namespace dravik {

/// Its rate is the price of one unit of `base` in `quote`. A pair read from a snapshot may repeat one currency.
struct FxPair {
    Currency base{};
    Currency quote{};

    /// Fails when the two currencies are the same.
    static Result<FxPair> make(Currency base, Currency quote);

    /// Two different upper-case codes run together ("EURUSD"); white space around them is ignored.
    static Result<FxPair> parse(std::string_view text);

    constexpr FxPair inverse() const { return {quote, base}; }

    friend constexpr auto operator<=>(FxPair, FxPair) = default;
};

std::string to_string(FxPair pair);
std::string diagnostic_text(FxPair pair);

}  // namespace dravik
