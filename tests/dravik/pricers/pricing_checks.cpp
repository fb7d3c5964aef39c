/*
 * Prices trades for the tests and compares reported sensitivities with finite differences. The
 * comparison lists the inputs of a market, moves them one at a time in a copy, rebuilds the market
 * data and prices again. Reported and bumped figures meet in a map keyed by label, so the labels
 * made here must be spelt exactly as the pricers spell theirs.
 */
#include "tests/dravik/pricers/pricing_checks.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>

namespace dravik {
namespace {

// A risk factor that can be moved: its present level, and how to write another level into a copy
// of the inputs.
struct MarketInput {
    std::string label;
    double level;
    std::function<void(MarketInputs&, double)> set;
};

std::vector<MarketInput> inputs_of(const MarketInputs& market) {
    std::vector<MarketInput> inputs;
    // The setters keep a pointer to their quote, so the market passed in must outlive the returned
    // list.
    for (const Quote* quote : market.quotes.sorted())
        inputs.push_back({quote->identifier(), must(quote->levels.level(market.quote_level)),
                          [quote](MarketInputs& bumped, double level) {
                              // The three levels are set alike, so the bump takes effect whichever
                              // quote_level the market reads.
                              bumped.quotes.insert({quote->details, {level, level, level}});
                          }});
    for (const FxRateRecord& pair : market.fx.rates())
        inputs.push_back(
            {formatted("{}/{}", pair.base, pair.quote), pair.rate,
             [pair](MarketInputs& bumped, double rate) { bumped.fx.insert(pair.base, pair.quote, rate); }});
    if (!market.fixings) return inputs;

    const Date today = market.quotes.reference_date();
    // A fixing on the reference date counts as a spot when its index is not a rate index. Rate
    // fixings are left out and so are never bumped.
    for (const auto& [index, series] : market.fixings->all_series())
        if (const std::optional<double> fixing = market.fixings->find(index, today); fixing && !index.is_rate_index())
            inputs.push_back({to_string(index), *fixing, [equity = index, today](MarketInputs& bumped, double spot) {
                                  add_fixing(bumped, equity, today, spot);
                              }});
    return inputs;
}

double central_difference(const NativePricer& pricer, const AnyPosition& trade, const MarketInputs& market,
                          const MarketInput& input) {
    // The step is 1e-5 for levels up to one and relative above that: a futures price of 95.7 moves
    // by 9.57e-4.
    const double bump = 1e-5 * std::max(1.0, std::abs(input.level));
    const auto price_at = [&](double level) {
        MarketInputs bumped = market;
        input.set(bumped, level);
        return price_of(pricer, trade, MarketData(std::move(bumped)));
    };
    return (price_at(input.level + bump) - price_at(input.level - bump)) / (2.0 * bump);
}

}  // namespace

SharedDiscountPolicy sofr_collateral() {
    return std::make_shared<SingleCurveCSADiscountPolicy>(MarketIndex::SOFR, Currency::USD);
}

double price_of(const NativePricer& pricer, const AnyPosition& trade, const MarketData& market) {
    return must(priced(pricer, trade, market, {Measure::Value})).price.value();
}

double fair_rate_of(const NativePricer& pricer, const AnyPosition& trade, const MarketData& market,
                    std::uint64_t target) {
    return must(priced(pricer, trade, market, {RequestItem::fair_rate(target)})).fair_rate.value();
}

Sensitivities sensitivities_of(const NativePricer& pricer, const AnyPosition& trade, const MarketData& market) {
    return must(priced(pricer, trade, market, {Measure::Sensitivities})).sensitivities.value();
}

std::vector<std::string> labels_of(const Sensitivities& sensitivities) {
    std::vector<std::string> labels;
    for (const Sensitivity& sensitivity : sensitivities)
        labels.push_back(sensitivity.label);
    return labels;
}

std::vector<double> values_of(const Sensitivities& sensitivities) {
    std::vector<double> values;
    for (const Sensitivity& sensitivity : sensitivities)
        values.push_back(sensitivity.value);
    return values;
}

std::string disagreements_with_bumps(const NativePricer& pricer, const AnyPosition& trade, const MarketInputs& market,
                                     const BumpSettings& settings) {
    struct Derivatives {
        double reported = 0.0;
        double bumped = 0.0;
    };
    const auto is_compared = [&](std::string_view label) {
        return std::ranges::none_of(settings.ignored, [&](std::string_view start) { return label.starts_with(start); });
    };

    // A label known to one side alone keeps zero on the other, so a risk that the pricer omits or
    // adds wrongly still shows up.
    std::map<std::string, Derivatives> by_label;
    double largest = 0.0;
    for (const auto& [label, value] : sensitivities_of(pricer, trade, MarketData(market))) {
        // Ignored labels count here too, so the scale for small sensitivities does not depend on
        // what is left out.
        largest = std::max(largest, std::abs(value));
        if (is_compared(label)) by_label[label].reported = value;
    }
    // A report of zeros must not pass as agreement, so the answer is made non-empty.
    if (largest == 0.0) return "there is no risk to compare";
    for (const MarketInput& input : inputs_of(market))
        if (is_compared(input.label)) by_label[input.label].bumped = central_difference(pricer, trade, market, input);

    std::string disagreements;
    for (const auto& [label, derivatives] : by_label) {
        const auto [reported, bumped] = derivatives;
        // With a largest sensitivity of 200, a bumped value of 0.5 is allowed tolerance * 2 rather
        // than tolerance * 0.5, as differencing noise does not shrink with the sensitivity.
        if (std::abs(reported - bumped) > settings.tolerance * std::max(std::abs(bumped), largest / 100.0))
            disagreements += formatted("{}: reported {}, bumped {}\n", label, reported, bumped);
    }
    return disagreements;
}

}  // namespace dravik
