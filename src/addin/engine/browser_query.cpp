/*
 * Reads the companion's JSON query into a BrowserQuery and answers two questions about it. The
 * description below ties JSON fields to members, and parse relies on it.
 */
#include "addin/engine/browser_query.hpp"

#include "dravik/core/json/from_text.hpp"

namespace dravik::addin {

constexpr auto describe(Type<BrowserQuery>) {
    using Query = BrowserQuery;
    // The quoted names are the keys in the JSON, so they must stay as the sender writes them even
    // if a member is renamed.
    return strict_record("BrowserQuery", field("workbook", &Query::workbook).defaulted(),
                         field("handle", &Query::handle).defaulted(), field("view", &Query::view).defaulted(),
                         field("curve", &Query::curve).defaulted(), field("context", &Query::context).defaulted(),
                         field("pricer", &Query::pricer).defaulted(), field("request", &Query::request).defaulted(),
                         field("target", &Query::target).defaulted(),
                         field("trade_date", &Query::trade_date).defaulted(), field("side", &Query::side).defaulted(),
                         field("pricing_anchor", &Query::pricing_anchor).defaulted(),
                         field("anchor_value", &Query::anchor_value).defaulted());
}

Result<BrowserQuery, std::string> BrowserQuery::parse(std::string_view text) {
    return json::from_text<BrowserQuery>(text).map_error([](const auto& error) { return to_string(error); });
}

std::string BrowserQuery::request_name() const {
    // FairRate with target 2 gives "FairRate(2)". The match is exact, and for other requests the
    // target is ignored.
    return request == "FairRate" ? formatted("FairRate({})", target) : request;
}

bool BrowserQuery::has_position_terms() const {
    // The anchor value counts by its presence, so an explicit 0 is still a term.
    return !trade_date.empty() || !side.empty() || !pricing_anchor.empty() || anchor_value;
}

}  // namespace dravik::addin
