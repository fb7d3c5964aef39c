// The companion's requests, as the exports receive them: UTF-16 units, decoded when every surrogate is paired, then
// read as a query. The input's bytes are taken as little-endian units, and also read as the query's UTF-8 itself.

#include <vector>

#include "addin/engine/browser_query.hpp"
#include "addin/exports/companion_texts.hpp"
#include "dravik/core/utf16.hpp"
#include "tests/fuzz/fuzz_check.hpp"

namespace dravik::fuzz {
namespace {

bool is_high(std::uint16_t unit) {
    return unit >= 0xd800 && unit < 0xdc00;
}

bool is_low(std::uint16_t unit) {
    return unit >= 0xdc00 && unit < 0xe000;
}

bool surrogates_pair(const std::vector<std::uint16_t>& units) {
    for (std::size_t i = 0; i < units.size(); ++i) {
        if (is_low(units[i])) return false;
        if (is_high(units[i]) && (++i == units.size() || !is_low(units[i]))) return false;
    }
    return true;
}

void check_query(std::string_view text) {
    const auto query = addin::BrowserQuery::parse(text);
    if (!query) {
        require(!query.error().empty(), "a refused query has a message", text);
        return;
    }
    require(query->request.empty() == query->request_name().empty(), "a request has a name", text);
    if (query->request == "FairRate")
        require(query->request_name() == "FairRate(" + std::to_string(query->target) + ")",
                "a fair rate is named with its target", text);
}

}  // namespace

void check_input(std::string_view bytes) {
    const std::vector<std::uint16_t> units = utf16_units(bytes);

    const auto decoded = addin::decode_request(units.data(), units.size());
    require(decoded.has_value() == surrogates_pair(units), "a request decodes when its surrogates pair");
    if (decoded) {
        const std::u16string encoded = to_utf16(*decoded);
        require(std::equal(encoded.begin(), encoded.end(), units.begin(), units.end()),
                "a decoded request encodes back to its units", *decoded);
        check_query(*decoded);
    }
    check_query(bytes);
}

}  // namespace dravik::fuzz
