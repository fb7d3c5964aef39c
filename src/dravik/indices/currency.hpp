#pragma once

#include <cstdint>
#include <string_view>

#include "dravik/core/enum_names.hpp"
#include "dravik/core/result.hpp"

namespace dravik {

// clang-format off
enum class Currency : std::uint8_t {
    USD, EUR, JPY, ZAR, CLP, CLF, CHF, BRL, COP, MXN, AUD, CAD, CNY,
    GBP, NZD, NOK, SEK, PEN, CNH, INR, TWD, HKD, KRW, DKK, IDR,
};

constexpr auto names_of(Currency) {
    return names("USD", "EUR", "JPY", "ZAR", "CLP", "CLF", "CHF", "BRL", "COP", "MXN", "AUD", "CAD", "CNY",
                 "GBP", "NZD", "NOK", "SEK", "PEN", "CNH", "INR", "TWD", "HKD", "KRW", "DKK", "IDR");
}
// clang-format on

/// An upper-case ISO code; white space around it is ignored.
Result<Currency> parse_currency(std::string_view text);

/// The order in which reports list currencies. `<` follows the enumerators instead.
constexpr bool precedes_by_code(Currency a, Currency b) {
    return to_string(a) < to_string(b);
}

}  // namespace dravik
