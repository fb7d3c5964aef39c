#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "dravik/pricers/aggregation/cashflow_aggregator.hpp"
#include "dravik/pricers/aggregation/compensated_sum.hpp"
#include "dravik/pricers/evaluation_results.hpp"

namespace dravik {

/// The measures that add up over trades (Value, Sensitivities and Cashflows), each once and in the order asked for.
std::vector<RequestItem> additive_requests(Requests requests);

/// Adds up the results of a portfolio's members. A measure that any member lacks is left out of the total: a sum over
/// the others would pass for the whole portfolio's.
class ResultsAggregator {
public:
    explicit ResultsAggregator(Requests requests) : measures_(additive_requests(requests)) {}

    /// After a failure the aggregator is of no further use.
    Result<> add(const EvaluationResults& member);

    /// The sensitivities come in the byte order of their labels. Fails when nothing was added.
    Result<EvaluationResults> into_results(std::string identifier) &&;

private:
    Result<> add_measure(const EvaluationResults& member, Measure measure);
    Sensitivities sensitivity_totals() const;

    /// Those that every member so far has had.
    std::vector<RequestItem> measures_;
    std::optional<Date> evaluation_date_;
    CompensatedSum value_;
    std::unordered_map<std::string, CompensatedSum> sensitivities_;
    CashflowAggregator cashflows_;
};

}  // namespace dravik
