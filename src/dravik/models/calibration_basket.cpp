/*
 * Narrows the nodes of a volatility source to those a calibration asks for, then joins them to
 * stored quotes. The selection parses the source's identifiers, checks the requested periods,
 * filters, and checks them again. The resulting basket goes to the second function, which builds
 * one instrument for each smile and sorts them by maturity.
 */
#include "dravik/models/calibration_basket.hpp"

#include <algorithm>
#include <set>
#include <utility>

#include "dravik/core/diagnostic_text.hpp"
#include "dravik/quotes/quote_identifier.hpp"

namespace dravik {
namespace {

/// What a basket asks of one coordinate of its nodes.
struct Filter {
    // Held by reference, so a filter must not outlive the basket configuration it was made from.
    const std::optional<std::vector<Period>>& periods;
    std::optional<Period> QuoteDetails::*coordinate;

    bool keeps(const QuoteDetails& node) const {
        // A node without this coordinate holds an empty optional, which equals no listed period,
        // so a list drops it.
        return !periods || std::ranges::find(*periods, node.*coordinate) != periods->end();
    }

    std::optional<Period> first_missing_from(const std::vector<QuoteDetails>& nodes) const {
        if (!periods) return std::nullopt;
        // An empty list has nothing to miss and passes, which leaves that case to the check for an
        // empty selection.
        for (const Period period : *periods)
            if (std::ranges::find(nodes, period, coordinate) == nodes.end()) return period;
        return std::nullopt;
    }
};

Result<std::vector<QuoteDetails>> nodes_of(const VolatilitySource& source) {
    std::vector<QuoteDetails> nodes;
    for (const std::string& identifier : source.quote_identifiers()) {
        DRAVIK_TRY(QuoteDetails node, parse_quote_identifier(identifier));
        if (node.market_index != source.market_index())
            return fail::invalid_value("Calibration instrument {} belongs to {}, expected {}", identifier,
                                       diagnostic_text(node.market_index), source.market_index());
        nodes.push_back(std::move(node));
    }
    return nodes;
}

}  // namespace

Result<SelectedBasket> select_calibration_basket(const CalibrationBasket& filters, const VolatilitySource& source) {
    const bool is_cube = source.shape() == VolatilityShape::Cube;
    const Filter expiries{filters.expiries, &QuoteDetails::option_expiry};
    const Filter tenors{filters.tenors, is_cube ? &QuoteDetails::tenor : &QuoteDetails::index_tenor};

    DRAVIK_TRY(std::vector<QuoteDetails> nodes, nodes_of(source));
    if (const auto expiry = expiries.first_missing_from(nodes))
        return fail::not_found(
            "Calibration basket requests expiry {}, but the source volatility market contains no instrument at that "
            "expiry",
            *expiry);
    if (const auto tenor = tenors.first_missing_from(nodes))
        return fail::not_found(
            "Calibration basket requests tenor {}, but the source volatility market contains no instrument with that "
            "tenor",
            *tenor);

    std::erase_if(nodes, [&](const QuoteDetails& node) { return !expiries.keeps(node) || !tenors.keeps(node); });
    if (nodes.empty())
        return fail::not_found("Calibration basket has no instruments matching the requested expiry and tenor filters");
    // Both filters can match on their own and still not together. With nodes 1Y x 5Y and 2Y x 10Y,
    // expiries 1Y and 2Y and tenor 5Y pass the first checks, but the filter leaves only 1Y x 5Y,
    // and expiry 2Y is reported here.
    if (const auto expiry = expiries.first_missing_from(nodes))
        return fail::not_found("Calibration expiry {} has no instrument matching the requested tenor filter", *expiry);
    if (const auto tenor = tenors.first_missing_from(nodes))
        return fail::not_found("Calibration tenor {} has no instrument matching the requested expiry filter", *tenor);
    return SelectedBasket{&source, std::move(nodes), filters.strike};
}

Result<std::vector<CalibrationQuote>> select_calibration_quotes(const SelectedBasket& basket,
                                                                const StoredQuotes& quotes, QuoteLevel level) {
    std::vector<CalibrationQuote> members;
    std::set<std::pair<std::optional<Period>, std::optional<Period>>> smiles;
    for (const QuoteDetails& node : basket.nodes) {
        const Quote* const stored = quotes.get(node.identifier);
        if (!stored) return fail::not_found("Calibration quote not found: {}", node.identifier);
        // The key comes from the stored details, not from the parsed node. The lookup precedes it,
        // so even a node that is then skipped must have a stored quote.
        if (!smiles.emplace(stored->details.option_expiry, stored->details.tenor).second) {
            if (basket.strike) continue;
            return fail::invalid_value(
                "Calibration selected multiple smile nodes for expiry {} and tenor {}. Set calibration_basket.strike "
                "to choose one strike rule per pillar",
                diagnostic_text(stored->details.option_expiry), diagnostic_text(stored->details.tenor));
        }
        // A copy, because the stored quote is const. The strike is replaced before the instrument
        // is built, so that the instrument and the returned details agree on it.
        Quote quote = *stored;
        if (basket.strike) quote.details.strike = basket.strike;
        DRAVIK_TRY(auto instrument, CalibrationInstrument::from_quote(quote, quotes.reference_date(), level));
        DRAVIK_TRY(const Date maturity, instrument.maturity_date());
        members.push_back({std::move(quote.details), std::move(instrument), maturity});
    }
    std::ranges::stable_sort(members, {}, &CalibrationQuote::maturity);
    return members;
}

}  // namespace dravik
