/*
 * Adds members' results one at a time into running sums and then assembles a single result from
 * them. The list of measures starts with the additive ones requested and shrinks whenever a member
 * lacks one; both the adding and the final assembly follow that list. Every member must share the
 * evaluation date of the first.
 */
#include "dravik/pricers/aggregation/results_aggregator.hpp"

#include <algorithm>
#include <utility>

namespace dravik {
namespace {

bool is_additive(Measure measure) {
    return measure == Measure::Value || measure == Measure::Sensitivities || measure == Measure::Cashflows;
}

// Whatever is neither Value nor Sensitivities is taken for Cashflows, so the measure must be an
// additive one.
bool has_measure(const EvaluationResults& results, Measure additive) {
    if (additive == Measure::Value) return results.price.has_value();
    if (additive == Measure::Sensitivities) return results.sensitivities.has_value();
    return results.cashflows.has_value();
}

}  // namespace

std::vector<RequestItem> additive_requests(Requests requests) {
    std::vector<RequestItem> kept;
    for (const RequestItem request : requests)
        if (is_additive(request.kind) && !asks_for(kept, request.kind)) kept.push_back(request);
    return kept;
}

Result<> ResultsAggregator::add(const EvaluationResults& member) {
    if (evaluation_date_ && *evaluation_date_ != member.evaluation_date)
        return fail::invalid_value("Portfolio members have different evaluation dates");
    evaluation_date_ = member.evaluation_date;

    // Dropping comes before adding, because add_measure dereferences the member's optionals
    // unchecked. A dropped measure does not come back: if the second of three members has no
    // price, the third's price is ignored and the total has none.
    std::erase_if(measures_, [&](RequestItem request) { return !has_measure(member, request.kind); });
    for (const RequestItem request : measures_)
        DRAVIK_CHECK(add_measure(member, request.kind));
    return {};
}

Result<EvaluationResults> ResultsAggregator::into_results(std::string identifier) && {
    if (!evaluation_date_) return fail::value_not_set("Portfolio evaluation date");
    EvaluationResults total{.identifier = std::move(identifier), .evaluation_date = *evaluation_date_};
    if (asks_for(measures_, Measure::Value)) total.price = value_.total();
    if (asks_for(measures_, Measure::Sensitivities)) total.sensitivities = sensitivity_totals();
    if (asks_for(measures_, Measure::Cashflows)) {
        DRAVIK_TRY(total.cashflows, std::move(cashflows_).into_table());
    }
    return total;
}

Result<> ResultsAggregator::add_measure(const EvaluationResults& member, Measure measure) {
    if (measure == Measure::Value) return value_.add(*member.price);
    if (measure == Measure::Cashflows) return cashflows_.aggregate_cashflows(*member.cashflows);
    // A label met for the first time starts from an empty sum, so members need not share their
    // labels.
    for (const auto& [label, value] : *member.sensitivities)
        DRAVIK_CHECK(sensitivities_[label].add(value));
    return {};
}

Sensitivities ResultsAggregator::sensitivity_totals() const {
    Sensitivities totals;
    totals.reserve(sensitivities_.size());
    for (const auto& [label, sum] : sensitivities_)
        totals.push_back({label, sum.total()});
    // The hash map has no dependable order, so sorting is what makes the output repeatable.
    std::ranges::sort(totals, {}, &Sensitivity::label);
    return totals;
}

}  // namespace dravik
