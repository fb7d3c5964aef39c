/*
 * Builds currency pairs from two currencies or from text, and writes them back out. Parsing ends
 * in the same check as direct construction, so both refuse a pair that repeats one currency.
 */
#include "dravik/indices/fx_pair.hpp"

#include "dravik/core/diagnostic_text.hpp"
#include "dravik/core/text.hpp"

namespace dravik {

Result<FxPair> FxPair::make(Currency base, Currency quote) {
    if (base == quote) return fail::invalid_value("FxPair: base and quote must differ, got {}/{}", base, quote);
    return FxPair{base, quote};
}

Result<FxPair> FxPair::parse(std::string_view text) {
    const std::string_view codes = trim(text);
    // The length is tested first, so that byte 3 exists. A continuation byte there would mean that
    // the cut into bytes 0-2 and 3-5 splits a multi-byte character.
    if (codes.size() != 6 || is_continuation_byte(codes[3]))
        return fail::invalid_value("FxPair: expected 6-character ISO pair, got \"{}\"", codes);
    DRAVIK_TRY(const Currency base, parse_currency(codes.substr(0, 3)));
    DRAVIK_TRY(const Currency quote, parse_currency(codes.substr(3)));
    return make(base, quote);
}

std::string to_string(FxPair pair) {
    return formatted("{}{}", pair.base, pair.quote);
}

std::string diagnostic_text(FxPair pair) {
    return diagnostic_record("FxPair", {{"base", diagnostic_text(pair.base)}, {"quote", diagnostic_text(pair.quote)}});
}

}  // namespace dravik
