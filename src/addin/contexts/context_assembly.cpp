/*
 * Builds one market from a root's inputs and a list of contributions, working on a copy so that
 * the root stays as it was. Control passes over the inputs twice: the first pass merges their
 * quotes, the second adds their definitions through a merger that holds the copy by reference. The
 * order matters, because a curve that names no quotes collects them by index and must find those
 * of every input, later ones included. The first refusal ends the assembly, and validation runs on
 * the finished whole.
 */
#include "addin/contexts/context_assembly.hpp"

#include <algorithm>
#include <set>
#include <utility>

#include "dravik/core/text.hpp"

namespace dravik::addin {
namespace {

// Carries the levels gathered so far over into the incoming quote and stores that, so the details
// kept are those of the later input. With a mid gathered and a bid and ask coming in, the result
// has all three; with a mid on both sides it is refused, even if the two numbers are equal.
WorksheetResult<> merge_quote(StoredQuotes& gathered, Quote quote) {
    if (const Quote* earlier = gathered.get(quote.identifier())) {
        for (const auto side : {&QuoteLevels::mid, &QuoteLevels::bid, &QuoteLevels::ask}) {
            if (!(earlier->levels.*side)) continue;
            if (quote.levels.*side) return refuse("duplicate context quote level: {}", to_lower(quote.identifier()));
            quote.levels.*side = earlier->levels.*side;
        }
    }
    gathered.insert(std::move(quote));
    return {};
}

WorksheetResult<> merge_quotes(StoredQuotes& gathered, const StoredQuotes& quotes) {
    // A contribution without quotes passes whatever its date, so an input that holds just a
    // definition is not refused for it.
    if (quotes.size() > 0 && quotes.reference_date() != gathered.reference_date())
        return refuse("a context quote contribution has a different market date; recalculate its source cell");
    for (const Quote* quote : quotes.sorted())
        DRAVIK_CHECK(merge_quote(gathered, *quote));
    return {};
}

/// The identifiers of an index's quotes, volatilities aside.
std::vector<std::string> curve_quotes_of(const MarketIndex& index, const StoredQuotes& quotes) {
    std::vector<std::string> identifiers;
    for (const Quote* quote : quotes.sorted())
        if (quote->details.market_index == index && !quote->details.vol_type)
            identifiers.push_back(to_lower(quote->identifier()));
    // Sorted again after the change to lower case, which can alter the order that the quotes came
    // in.
    std::ranges::sort(identifiers);
    return identifiers;
}

/// Adds definitions to a market that has all its quotes.
class DefinitionMerger {
public:
    // Starts from the curves that the root already has, so an input cannot define one of them
    // again. The market must outlive the merger.
    explicit DefinitionMerger(MarketInputs& market) : market_(market) {
        for (const CurveConfiguration& curve : market.curve_configurations)
            curve_indices_.insert(curve.market_index);
    }

    // A contribution of quotes alone has nothing left to add, since the first pass took its
    // quotes.
    WorksheetResult<> add(std::monostate) { return {}; }

    WorksheetResult<> add(const SharedFixings& fixings) {
        // A history can be long and is usually the only one, so it is shared until a second joins it.
        if (market_.fixings->all_series().empty()) {
            market_.fixings = fixings;
            return {};
        }
        // The shared history is const and others may hold it, so the second one to arrive causes a
        // copy. Both pointers then lead to that copy, and what is inserted through one shows in
        // the market. Of three histories the first is shared, the second makes the copy and joins
        // it, and the third joins the same copy.
        if (!merged_fixings_) market_.fixings = merged_fixings_ = std::make_shared<FixingStore>(*market_.fixings);
        for (const auto& [index, series] : fixings->all_series()) {
            for (const auto& [date, value] : series) {
                if (merged_fixings_->find(index, date))
                    return refuse("duplicate context fixing: {} on {}", index, date);
                merged_fixings_->insert(index, date, value);
            }
        }
        return {};
    }

    WorksheetResult<> add(const std::vector<FxRateRecord>& rates) {
        for (const auto& [base, quote, rate] : rates) {
            if (!fx_pairs_.emplace(base, quote).second) return refuse("duplicate context FX pair");
            market_.fx.insert(base, quote, rate);
        }
        return {};
    }

    WorksheetResult<> add(CurveConfiguration curve) {
        // The index is claimed before the quotes are looked up, so a repeated curve is reported as
        // a duplicate and not as one without quotes.
        if (!curve_indices_.insert(curve.market_index).second)
            return refuse("duplicate context curve: {}", curve.market_index);
        // A composite curve may stay without quotes of its own; any other must end up with at
        // least one.
        if (curve.quotes.empty() && !curve.is_composite()) {
            curve.quotes = curve_quotes_of(curve.market_index, market_.quotes);
            if (curve.quotes.empty()) return refuse("no quotes match curve {}", curve.market_index);
        }
        return append(market_.curve_configurations, curve);
    }

    WorksheetResult<> add(const CreditCurveConfiguration& curve) {
        return append(market_.credit_curve_configurations, curve);
    }

    WorksheetResult<> add(const VolatilitySurfaceConfiguration& surface) {
        return append(market_.volatility_surface_configurations, surface);
    }

    WorksheetResult<> add(const VolatilityCubeConfiguration& cube) {
        return append(market_.volatility_cube_configurations, cube);
    }

    WorksheetResult<> add(const PricerConfiguration& pricer) { return append(market_.pricer_configurations, pricer); }

    WorksheetResult<> add(const SimulationConfiguration& simulation) {
        return append(market_.simulation_configurations, simulation);
    }

private:
    // Looks for no duplicates itself; the market's configurations are validated after the last
    // input.
    template <class Configuration>
    static WorksheetResult<> append(std::vector<Configuration>& configurations, const Configuration& configuration) {
        configurations.push_back(configuration);
        return {};
    }

    MarketInputs& market_;
    // Null until a second history has to be merged; from then on the same store as the market's
    // fixings.
    std::shared_ptr<FixingStore> merged_fixings_;
    std::set<std::pair<Currency, Currency>> fx_pairs_;
    std::set<MarketIndex> curve_indices_;
};

}  // namespace

WorksheetResult<PricingContext> assemble_context(const MarketData& root,
                                                 std::span<const std::shared_ptr<const ContextInput>> inputs) {
    MarketInputs market = root.inputs();
    for (const auto& input : inputs)
        DRAVIK_CHECK(merge_quotes(market.quotes, input->contribution.quotes));

    DefinitionMerger merger(market);
    // A lambda, because an overloaded member function cannot be handed to std::visit by its name.
    const auto add = [&](const auto& definition) { return merger.add(definition); };
    for (const auto& input : inputs)
        DRAVIK_CHECK(std::visit(add, input->contribution.definition));

    // Runs once everything is in, so the outcome does not hang on which input came first.
    DRAVIK_CHECK(validate_market_configurations(market));
    return std::make_shared<const MarketData>(std::move(market));
}

}  // namespace dravik::addin
