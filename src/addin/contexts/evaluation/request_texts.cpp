/*
 * Maps request texts to measures, with the fair rate as the one measure that carries a target
 * index. The list form parses each text in turn, stops at the first failure and keeps the order
 * given.
 */
#include "addin/contexts/evaluation/request_texts.hpp"

#include <cstdint>

#include "dravik/core/text.hpp"

namespace dravik::addin {

WorksheetResult<RequestItem> parse_request(std::string_view text) {
    std::string name = to_lower(trim(text));
    // With the case already lowered, "Fair_Rate(1)" becomes "fairrate(1)" and matches the prefix
    // below.
    std::erase(name, '_');

    if (const auto target = enclosed(name, "fairrate(", ")")) {
        if (const auto index = parse_integer<std::uint64_t>(trim(*target))) return RequestItem::fair_rate(*index);
    }
    // An index that does not parse falls through to here and ends in the refusal.
    const auto measure = enum_named_ignoring_case<Measure>(name);
    // A bare "FairRate" names a real measure but lacks its target, so it is refused too.
    if (measure && *measure != Measure::FairRate) return *measure;
    return refuse("unknown request '{}'; use FairRate(index) or VJ.REQUEST.FAIR.RATE(index)", text);
}

WorksheetResult<RequestItem> parse_request_name(std::optional<std::string_view> text) {
    if (!text || trim(*text).empty()) return Measure::Value;
    return parse_request(*text);
}

WorksheetResult<std::vector<RequestItem>> parse_requests(std::span<const std::string> texts) {
    if (texts.empty()) return refuse("at least one request is required");
    std::vector<RequestItem> requests;
    for (const std::string& text : texts) {
        DRAVIK_TRY(const RequestItem request, parse_request(text));
        // Tested before the push, so the list holds only earlier requests and the first fair rate
        // passes.
        if (request.kind == Measure::FairRate && asks_for(requests, Measure::FairRate))
            return refuse("request one fair-rate target per evaluation");
        requests.push_back(request);
    }
    return requests;
}

}  // namespace dravik::addin
