/*
 * Folds the rows of a cash-flow table into running totals keyed by payment date and currency code,
 * then copies each entry into a summary row. The ordered map does the sorting, so the second pass
 * only reads it from front to back. The first sum that fails ends the summary.
 */
#include "dravik/pricers/aggregation/cashflow_summary.hpp"

#include <map>
#include <string_view>
#include <utility>

#include "dravik/pricers/aggregation/compensated_sum.hpp"

namespace dravik {
namespace {

struct Totals {
    Currency currency{};
    CompensatedSum interest;
    CompensatedSum capital;
    CompensatedSum other;

    CompensatedSum& of(CashflowType type) {
        using enum CashflowType;
        switch (type) {
            case FixedRateCoupon:
            case FloatingRateCoupon:
            case OptionEmbeddedCoupon:
            case Interest: return interest;
            case Redemption:
            case Disbursement:
            case Capital: return capital;
            default: return other;
        }
    }
};

}  // namespace

Result<std::vector<CashflowSummaryRow>> summarize_cashflows(const CashflowTable& table) {
    // The keys only view the text of the currency codes, which must therefore outlive the map.
    std::map<std::pair<Date, std::string_view>, Totals> totals_by_date_and_code;
    for (const CashflowRow& row : table) {
        // A new key starts from zero totals, so amounts that cancel, say 5 and -5, still leave a
        // row.
        Totals& totals = totals_by_date_and_code[{row.payment_date, to_string(row.currency)}];
        totals.currency = row.currency;
        DRAVIK_CHECK(totals.of(row.type).add(row.amount));
    }

    std::vector<CashflowSummaryRow> summary;
    summary.reserve(totals_by_date_and_code.size());
    for (const auto& [key, totals] : totals_by_date_and_code)
        summary.push_back(
            {key.first, totals.currency, totals.interest.total(), totals.capital.total(), totals.other.total()});
    return summary;
}

}  // namespace dravik
