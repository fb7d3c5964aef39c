#pragma once

#include "addin/xl/result_table.hpp"
#include "dravik/pricers/evaluation_results.hpp"

// The measures that are tables, as cells under a header row.
namespace dravik::addin {

ResultTable sensitivity_table(const Sensitivities& sensitivities);

ResultTable evaluation_cashflow_table(const CashflowTable& cashflows);

/// The same flows with the terms of each coupon.
ResultTable coupon_table(const CashflowTable& cashflows);

/// One row for each payment date and currency.
Result<ResultTable> cashflow_summary_table(const CashflowTable& cashflows);

}  // namespace dravik::addin
