#pragma once

#include <vector>

#include "dravik/pricers/cashflow_table.hpp"

namespace dravik {

struct CashflowSummaryRow {
    Date payment_date;
    Currency currency{};
    double interest = 0.0;
    double capital = 0.0;
    double other = 0.0;
};

/// One row for each payment date and currency, in order of date and then of currency code. Nothing is converted.
Result<std::vector<CashflowSummaryRow>> summarize_cashflows(const CashflowTable& table);

}  // namespace dravik
