/*
 * Turns sensitivities and cashflows into tables of worksheet cells under a header row. A set of
 * cell overloads converts single values: numbers stay numbers, named types become text, and absent
 * values become blanks, so the table builders need no checks of their own for missing terms. Each
 * builder lists its headers once and then adds rows by position, so the headers and the row cells
 * must be changed together. Only the summary can fail, because it aggregates amounts.
 */
#include "addin/functions/pricing/result_tables.hpp"

#include <cmath>
#include <optional>

#include "dravik/pricers/aggregation/cashflow_summary.hpp"

namespace dravik::addin {
namespace {

// Stands for an absent value, so a missing fixing shows as a blank cell and cannot be mistaken for
// a zero.
constexpr EngineValue::Blank empty;

EngineValue cell(double number) {
    return number;
}

EngineValue cell(const OvernightCouponConventions& conventions) {
    return diagnostic_text(conventions);
}

EngineValue cell(const CouponFormula& payoff) {
    return diagnostic_text(payoff);
}

// The catch-all for types with a to_string, such as dates and currencies. An exact match here
// beats a conversion to double, so an integer passed to cell would land here and not in the
// numeric overload.
template <class Named>
EngineValue cell(const Named& value) {
    return to_string(value);
}

// Has to stay below the overloads for plain values: for an optional double the inner call finds
// cell(double) only because it is declared above, as a built-in type brings no namespace to search
// later.
template <class T>
EngineValue cell(const std::optional<T>& value) {
    return value ? cell(*value) : empty;
}

/// One member of something that may be absent.
template <class Whole, class Member>
EngineValue cell(const std::optional<Whole>& whole, Member Whole::*member) {
    // Reads as (*whole).*member. The member may itself be optional, in which case the inner call
    // picks the overload above, so a missing whole and a missing member both end as a blank.
    return whole ? cell(*whole.*member) : empty;
}

void add_coupon_row(ResultTable& table, const CashflowRow& flow) {
    using Terms = CashflowDetails;
    const std::optional<Terms>& terms = flow.details;
    // Picks which member to show, not its value. A coupon with no separate fixing index shows its
    // coupon index in both columns. Without terms the choice does not matter, since cell then
    // gives a blank for either member.
    const auto fixing_index = terms && terms->fixing_index ? &Terms::fixing_index : &Terms::coupon_index;
    // Lifts the nested convention into an optional of its own, so that the cells for compounding
    // and frequency can use the same two-argument overload as the other terms.
    const std::optional<RateConvention> rate = terms ? terms->rate_convention : std::nullopt;
    // These eighteen cells follow the order of the headers in coupon_table; a cell added or moved
    // here without its header would put values under the wrong title.
    table.add_row({
        cell(flow.payment_date),
        cell(flow.type),
        cell(flow.currency),
        cell(flow.amount),
        cell(terms, &Terms::accrual_start),
        cell(terms, &Terms::accrual_end),
        cell(terms, fixing_index),
        cell(terms, &Terms::coupon_index),
        cell(terms, &Terms::signed_notional),
        cell(terms, &Terms::coupon_rate),
        cell(terms, &Terms::spread),
        cell(flow.fixing),
        cell(flow.accrual),
        cell(terms, &Terms::day_counter),
        cell(rate, &RateConvention::compounding),
        cell(rate, &RateConvention::frequency),
        cell(terms, &Terms::overnight_conventions),
        cell(terms, &Terms::payoff),
    });
}

}  // namespace

ResultTable sensitivity_table(const Sensitivities& sensitivities) {
    ResultTable table{"Risk factor", "Sensitivity"};
    for (const auto& [label, value] : sensitivities)
        table.add_row({label, value});
    return table;
}

ResultTable evaluation_cashflow_table(const CashflowTable& cashflows) {
    ResultTable table{"Payment date", "Type", "Amount", "Fixing", "Accrual", "Currency", "Floor", "Cap", "Leg"};
    // The amount and the accrual are plain numbers and go in directly, while values that may be
    // missing or need a text pass through cell. The cast makes the leg a numeric cell.
    for (const CashflowRow& flow : cashflows)
        table.add_row({cell(flow.payment_date), cell(flow.type), flow.amount, cell(flow.fixing), flow.accrual,
                       cell(flow.currency), cell(flow.floor), cell(flow.cap), static_cast<double>(flow.leg)});
    return table;
}

ResultTable coupon_table(const CashflowTable& cashflows) {
    ResultTable table{"Payment date",
                      "Type",
                      "Currency",
                      "Amount",
                      "Accrual start",
                      "Accrual end",
                      "Fixing index",
                      "Coupon index",
                      "Signed notional",
                      "Coupon rate",
                      "Spread",
                      "Fixing",
                      "Accrual",
                      "Day count",
                      "Compounding",
                      "Rate frequency",
                      "Overnight conventions",
                      "Payoff"};
    for (const CashflowRow& flow : cashflows)
        add_coupon_row(table, flow);
    return table;
}

Result<ResultTable> cashflow_summary_table(const CashflowTable& cashflows) {
    DRAVIK_TRY(const std::vector<CashflowSummaryRow> summary, summarize_cashflows(cashflows));
    ResultTable table{"Payment date", "Currency", "Interest", "Capital", "Other", "Total"};
    // The binding takes the members of a summary row by position, so a change to their order in
    // CashflowSummaryRow would swap columns without a compile error among the three amounts.
    for (const auto& [date, currency, interest, capital, other] : summary) {
        const double total = interest + capital + other;
        // Finite parts can still add up to infinity: 1e308 of interest and 1e308 of capital exceed
        // the range of a double. One such row fails the whole table, so no infinite or NaN total
        // reaches the sheet.
        if (!std::isfinite(total)) return fail::invalid_value("Aggregation overflow");
        table.add_row({cell(date), cell(currency), interest, capital, other, total});
    }
    return table;
}

}  // namespace dravik::addin
