#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "dravik/core/result.hpp"
#include "dravik/pricers/cashflow_table.hpp"
#include "dravik/pricers/request_item.hpp"
#include "dravik/pricers/sensitivities.hpp"
#include "dravik/time/date.hpp"

namespace dravik {

/// The measures of one trade or portfolio. One that was not requested, or that the pricer does not give, is absent.
struct EvaluationResults {
    std::string identifier;
    Date evaluation_date;

    /// In the market's base currency.
    std::optional<double> price;
    std::optional<double> yield_to_maturity;
    std::optional<double> modified_duration;
    std::optional<double> z_spread;
    std::optional<double> oas;
    std::optional<double> fair_rate;
    /// Of the price, per unit change of each risk factor.
    std::optional<Sensitivities> sensitivities;
    std::optional<CashflowTable> cashflows;

    /// Fails, naming the measure, when any number in it is infinite or not a number.
    Result<> check_finite() const;
};

/// A measure that is one number.
struct ScalarMeasure {
    Measure measure;
    /// As messages call it.
    std::string_view name;
    std::optional<double> EvaluationResults::*field;
};

inline constexpr std::array<ScalarMeasure, 6> scalar_measures{{
    {Measure::Value, "price", &EvaluationResults::price},
    {Measure::YieldToMaturity, "yield_to_maturity", &EvaluationResults::yield_to_maturity},
    {Measure::ModifiedDuration, "modified_duration", &EvaluationResults::modified_duration},
    {Measure::ZSpread, "z_spread", &EvaluationResults::z_spread},
    {Measure::OAS, "oas", &EvaluationResults::oas},
    {Measure::FairRate, "fair_rate", &EvaluationResults::fair_rate},
}};

}  // namespace dravik
