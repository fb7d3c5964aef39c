/*
 * Holds the help texts that several functions share for parameters of the same name, and finds the
 * one for a given name while compiling. `takes` in declaration.hpp calls `guidance_for` when a
 * parameter is declared without help of its own, so the table costs no search at run time. A name
 * that is not in the table stops the build.
 */
#pragma once

#include <algorithm>
#include <array>
#include <string_view>

#include "dravik/core/fault.hpp"

// The help of the parameters that mean the same in several functions.
namespace dravik::addin {

// One help text and all the parameter names that it serves.
struct Guidance {
    /// Separated by blanks.
    std::string_view parameters;
    // `registration_operands` passes this on to Excel as the help of the argument, so it is
    // written for the user of the worksheet.
    std::string_view help;
};

// The rows are in the order of their first names, which helps a reader only: the search takes the
// first row that holds the name, so a name repeated in a later row would never be reached there. A
// list that is split over two literals needs the blank at the break. Without it, `payment_date`
// and `reference_date` would join into the single name `payment_datereference_date`, and neither
// would be found. A change of a text here reaches every function that declares the parameter
// without its own help.
inline constexpr auto shared_guidance = std::to_array<Guidance>({
    {"accrual_end accrual_start date delivery_date end_date expiry_date fixing_date maturity_date payment_date "
     "reference_date start_date trade_date",
     "ISO date text in YYYY-MM-DD format"},
    {"anchor_fixings",
     "Optional TRUE (default) requires stored index fixings strictly before the evaluation date and projects those on "
     "or after it; FALSE projects all index observations"},
    {"ask bid mid",
     "Optional independent quote-side array; scalar, row, column or spill; blank omits this side; interior blanks "
     "preserve missing observations; supplied arrays match identifier count regardless of orientation"},
    {"base_currency currency domestic_currency foreign_currency quote_currency",
     "Three-letter ISO currency code, for example USD or EUR"},
    {"base_index discount_index forward_index market_index",
     "Market index, for example SOFR; prefixes include Equity:, Credit:, FX:, and Collateral:"},
    {"calendar",
     "Canonical calendar, e.g. Canada(Settlement), Switzerland, China(IB), or "
     "JointCalendar(JoinHolidays,TARGET,Japan)"},
    {"compounding",
     "Required compounding convention, for example Simple, Compounded, or Continuous; no blank-input default"},
    {"context",
     "Stable workbook-scoped root from VJ.CONTEXT.CREATE or revisioned historical context; additions belong to the "
     "context and commit after the definition pass"},
    {"convention",
     "Business-day convention: Following, ModifiedFollowing, Preceding, ModifiedPreceding, or Unadjusted"},
    {"coupon_rate fixed_rate forward_rate rate", "Rate as a decimal, for example 0.03 for 3%"},
    {"day_counter",
     "Required day-count convention, for example Actual360, Actual365, or Thirty360; no blank-input default"},
    {"delivery_tenor",
     "Optional delivery tenor from the evaluation date, e.g. 3M; it needs \"\" in delivery_date, not an empty cell"},
    {"domestic_frequency fixed_leg_frequency floating_leg_frequency foreign_frequency frequency pay_frequency "
     "payment_frequency premium_frequency rate_frequency receive_frequency",
     "Required frequency such as Annual, Semiannual, Quarterly, Monthly, or NoFrequency; no blank-input default"},
    {"domestic_index foreign_index pay_index receive_index",
     "Market index whose curve is present in the pricing context, for example SOFR or EURIBOR3M"},
    {"domestic_notional foreign_notional notional", "Trade notional in currency units"},
    {"domestic_spread foreign_spread pay_spread receive_spread spread",
     "Spread as a decimal, for example 0.001 for 10 basis points"},
    {"expiry_tenor",
     "Optional expiry tenor from the evaluation date, e.g. 1Y; a date given as a tenor needs \"\" in its date "
     "argument, not an empty cell"},
    {"handle", "Current Dravik object handle returned by a VJ constructor or mutator"},
    {"headers",
     "Optional TRUE includes table headers (default); FALSE removes the first header row before transposing; omitted "
     "or blank defaults to TRUE"},
    {"identifier", "Quote identifier understood by Dravik, for example OIS_USD_SOFR_1Y"},
    {"identifiers",
     "Independent quote-identifier array: scalar, row, column or spilled array; may be nonadjacent to quote sides; "
     "all supplied arrays must have the same entry count"},
    {"json", "JSON text in the native Dravik serialization shape"},
    {"length maturity_length", "Whole-number tenor length"},
    {"maturity_unit unit", "Tenor unit: Days, Weeks, Months, or Years"},
    {"name", "Workbook-unique object name; unchanged recalculation reuses its current handle"},
    {"option_type", "Required Call or Put"},
    {"policy",
     "Optional discount-policy handle for the default native pricer; omitted or blank uses the context policy; leave "
     "blank when passing an explicit configured pricer"},
    {"pricer", "Pricer handle from VJ.PRICER.CREATE; must support the native trade type"},
    {"recovery", "Fraction of the notional recovered on default, from 0 to 1, for example 0.4"},
    {"requests",
     "Text cell or range of native request names: Value, Cashflows, Sensitivities, YieldToMaturity, ModifiedDuration, "
     "ZSpread, OAS or FairRate(index); VJ.REQUEST.FAIR.RATE(index) builds the latter; one fair-rate target per "
     "evaluation"},
    {"rule",
     "Optional Exact, Previous, or Closest matching rule; omitted, blank, or empty text defaults to Previous; Closest "
     "may select future data, with ties preferring the earlier snapshot"},
    {"side", "Required Receive/Buy for long-receive, or Pay/Sell for pay-short; no blank-input default"},
    {"start_tenor",
     "Optional start tenor from the evaluation date, e.g. 2D; a start or an end given as a tenor needs \"\" in its "
     "date argument, not an empty cell"},
    {"strike", "Strike rate as a decimal, for example 0.03 for 3%"},
    {"tenor",
     "Optional maturity/accrual tenor from resolved start, e.g. 5Y; for swaptions from expiry; it needs \"\" in the "
     "corresponding end/maturity date, not an empty cell"},
    {"timestamp",
     "Required offset-aware RFC 3339 text, e.g. 2026-01-15T16:00:00Z or 2026-01-15T17:00:00+01:00; normalized to UTC; "
     "date-only and naive timestamps are rejected"},
    {"transpose",
     "Optional TRUE transposes the entire spill; omitted or blank defaults to FALSE; table headers move with their "
     "fields"},
});

/// Does not compile for a name that has no row.
consteval std::string_view guidance_for(std::string_view parameter) {
    // Each row is copied, so that `names` can be used up from the front while the table stays
    // constant.
    for (auto [names, help] : shared_guidance) {
        while (!names.empty()) {
            // For the last name `find` gives `npos`, and `substr` then takes all that is left.
            const std::string_view name = names.substr(0, names.find(' '));
            // Whole names are compared, so `date` does not match within `delivery_date`, and
            // `identifier` and `identifiers` keep their separate rows.
            if (name == parameter) return help;
            // Drops the name and the blank after it. From `ask bid mid`, 4 characters go and leave
            // `bid mid`, then 4 more leave `mid`. There 3 + 1 exceeds the 3 that remain, so the
            // minimum takes 3 and the loop ends; removing more than the view holds would be
            // undefined.
            names.remove_prefix(std::min(name.size() + 1, names.size()));
        }
    }
    // Reached when no row has the name. A `consteval` call must be a constant expression and an
    // uncaught throw is none, so the declaration of the parameter fails to compile.
    throw Fault("a parameter has help of its own, or a row of shared guidance");
}

}  // namespace dravik::addin
