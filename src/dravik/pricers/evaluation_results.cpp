#include "dravik/pricers/evaluation_results.hpp"

#include <cmath>

namespace dravik {
namespace {

bool is_finite(std::optional<double> number) {
    return !number || std::isfinite(*number);
}

// An amount is finite only if the rate and the notional behind it are. A payoff can bound a fixing that is not.
bool is_finite(const CashflowRow& row) {
    return std::isfinite(row.amount) && is_finite(row.fixing);
}

}  // namespace

Result<> EvaluationResults::check_finite() const {
    for (const ScalarMeasure& measure : scalar_measures)
        if (!is_finite(this->*measure.field))
            return fail::invalid_value("Nonfinite {} for {}", measure.name, identifier);
    if (sensitivities)
        for (const auto& [label, value] : *sensitivities)
            if (!std::isfinite(value))
                return fail::invalid_value("Nonfinite sensitivity to {} for {}", label, identifier);
    if (cashflows)
        for (const CashflowRow& row : *cashflows)
            if (!is_finite(row))
                return fail::invalid_value("Nonfinite cashflow on {} for {}", row.payment_date, identifier);
    return {};
}

}  // namespace dravik
