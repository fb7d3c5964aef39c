/*
 * Adds two worksheet functions: one builds a loan contract, the other a reusable settings object
 * that a loan can take by handle. For a loan, control runs from create_loan_contract through
 * read_loan_dates and read_loan_terms, which parse the arguments, to a fingerprint of the parsed
 * values, and then to build_loan, which the registry is given as the builder. Tenors stay
 * unresolved until build_loan, because turning them into dates needs the calendar held in the
 * settings. Settings take a shorter path: their arguments are fingerprinted as they stand and
 * parsed inside the builder.
 */
#include "addin/contexts/loan_inputs.hpp"
#include "addin/functions/instruments/construction.hpp"
#include "addin/functions/instruments/contract_terms.hpp"
#include "addin/xl/text_inputs.hpp"
#include "dravik/formats/loan_forms.hpp"
#include "dravik/instruments/loans/loan_contract.hpp"

namespace dravik::addin {
namespace {

// Start and maturity as entered, before a tenor is turned into a date. Once read_loan_dates has
// accepted them, each holds exactly one of date and tenor; build_loan later needs a date in both.
struct LoanDates {
    DateOrTenor start;
    DateOrTenor maturity;
};

// Parses all four texts before it checks the pairing, so a malformed date is reported as such and
// not as a missing one.
WorksheetResult<LoanDates> read_loan_dates(const Call& call) {
    LoanDates dates;
    DRAVIK_TRY(dates.start.date, parse_unless_blank(call.text("start_date"), parse_iso_date));
    DRAVIK_TRY(dates.maturity.date, parse_unless_blank(call.text("maturity_date"), parse_iso_date));
    DRAVIK_TRY(dates.start.tenor, parse_unless_blank(call.optional_text("start_tenor"), parse_period_input));
    DRAVIK_TRY(dates.maturity.tenor, parse_unless_blank(call.optional_text("tenor"), parse_period_input));
    // Equal flags mean that both forms or neither were given, and either case is refused. With
    // start_date 2025-01-15 and start_tenor 1M the test is true == true; with both blank it is
    // false == false; a date alone gives true == false and passes.
    for (const DateOrTenor& field : {dates.start, dates.maturity})
        if (field.date.has_value() == field.tenor.has_value())
            return refuse("supply one date or tenor for each loan start and maturity");
    return dates;
}

/// All but the dates, which wait for the calendar of the settings.
WorksheetResult<LoanContractTerms> read_loan_terms(const Call& call) {
    // An omitted argument and one of blanks alone both come out empty, so the defaults below treat
    // them alike.
    const auto given = [&](std::string_view name) { return trim(call.optional_text(name).value_or("")); };
    LoanContractTerms terms{.notional = call.number("notional"), .rate = call.number("rate")};
    DRAVIK_TRY(terms.currency, parse_currency_input(call.text("currency")));
    DRAVIK_TRY(terms.market_index, parse_unless_blank(given("market_index"), parse_market_index_input));
    terms.repayment = text_or(given("repayment"), "French");
    DRAVIK_TRY(terms.payment_frequency, parse_frequency_input(text_or(given("payment_frequency"), "Monthly")));
    // Blank stays unset here because the default depends on the coupon: the parameter help
    // promises Actual365 for fixed coupons and the index's own convention for floating ones.
    DRAVIK_TRY(terms.day_counter, parse_unless_blank(given("day_counter"), parse_day_counter_input));
    DRAVIK_TRY(terms.settings, read_loan_inputs(call));
    return terms;
}

// Takes terms and dates by value because it works on its own copies; the caller's originals, from
// which the fingerprint was made, stay as entered.
WorksheetResult<InstrumentContract> build_loan(LoanContractTerms terms, LoanDates dates, std::string_view name,
                                               const InstrumentMarket& market) {
    const ScheduleConventions conventions{terms.settings.calendar, terms.settings.business_day_convention};
    // Must come before the two dereferences below, which do not test for a value. For start_date
    // 2025-01-15 with tenor 5Y, maturity.date is still empty here and has to be filled in by this
    // call.
    DRAVIK_CHECK(resolve_term(dates.start, dates.maturity, market, conventions));
    terms.start_date = *dates.start.date;
    terms.maturity_date = *dates.maturity.date;
    DRAVIK_TRY(LoanTrade loan, build_loan_contract(terms, name, market));
    return InstrumentContract(std::move(loan), terms.notional);
}

// Reads every argument before it turns to the registry, so a bad one is refused even when a loan
// of that name exists already.
Answer create_loan_contract(const Call& call) {
    DRAVIK_TRY(const ConstructionContext context, read_construction_context(call));
    DRAVIK_TRY(const LoanDates dates, read_loan_dates(call));
    DRAVIK_TRY(const LoanContractTerms terms, read_loan_terms(call));
    // Works on parsed values, so an omitted repayment and a typed French give the same
    // fingerprint, as do an omitted payment_frequency and Monthly. The dates go in unresolved: a
    // 5Y tenor and the maturity date it leads to count as different inputs. A field added to
    // LoanContractTerms has to be listed here too, or a change in it would leave the fingerprint
    // as it was and an outdated loan could be reused. The context identity belongs in it because
    // the build depends on that market.
    InputFingerprint fingerprint =
        fingerprint_inputs(dates.start.date, dates.maturity.date, dates.start.tenor, dates.maturity.tenor,
                           terms.currency, terms.notional, terms.rate, terms.market_index, terms.repayment,
                           terms.payment_frequency, terms.day_counter, terms.settings)
            .in_context(context.identity);
    const std::string& name = call.text("name");
    // The lambda holds references to locals, so it may run only during this call. It passes const
    // terms and dates to by-value parameters, which makes the copies that build_loan changes.
    return call.registry().reuse_or_build(name, LoanTrade::kind, std::move(fingerprint),
                                          [&] { return build_loan(terms, dates, name, *context.market); });
}

// Uses no market, so an empty context goes into the fingerprint. Since parsing happens inside the
// builder, unlike for loans, the fingerprint comes from the arguments and not from parsed
// settings.
Answer create_loan_settings(const Call& call) {
    return call.registry().reuse_or_build(call.text("name"), ObjectKind<LoanSettings>::name,
                                          fingerprint_arguments(call, {}), [&] { return parse_loan_settings(call); });
}

}  // namespace

// extern gives this constant external linkage, which a constexpr variable at namespace scope would
// otherwise lack; it stands outside the unnamed namespace for the same reason. The parameter names
// must match the strings the readers look up, such as start_tenor. Formulas pass arguments by
// position, so a parameter inserted in the middle would shift the later ones in existing sheets.
extern constexpr WorksheetFunction vj_instrument_loan{
    .name = "VJ.INSTRUMENT.LOAN",
    .internal_name = "vj_instrument_loan",
    .route = Route::Engine,
    .category = Category::Instruments,
    .body = create_loan_contract,
    .description =
        "Creates a fixed or floating loan contract; rate is an annual decimal coupon or spread; defaults to "
        "French monthly repayment and Actual365; value with VJ.EVALUATE",
    .parameters =
        {takes::text("name"), takes::construction_context,
         takes::text("start_date", "Date of the advance as YYYY-MM-DD text; \"\" when start_tenor is given"),
         takes::text("maturity_date", "End of the last period as YYYY-MM-DD text; \"\" when tenor is given"),
         takes::text("currency"),
         takes::number("notional", "Principal advanced, in currency units; positive; a trade cannot resize it"),
         takes::number("rate",
                       "Annual coupon as a decimal, for example 0.05 for 5%, or the spread over market_index; not used "
                       "when coupon_rates is given"),
         takes::optional_text("market_index",
                              "Optional rate index of a floating loan, for example TermSOFR3m; blank for a fixed rate"),
         takes::optional_text("repayment",
                              "Optional French (default; level instalments), Bullet (all principal at maturity) or "
                              "Balloon (level instalments that leave the balloon_fraction of the settings)"),
         takes::optional_text("payment_frequency",
                              "Optional frequency from Daily to Annual; omitted or blank defaults to Monthly"),
         takes::optional_text("day_counter",
                              "Optional day-count convention of every coupon; omitted or blank, fixed coupons accrue "
                              "Actual365 and floating coupons as their index does"),
         takes::optional_text("settings", "Optional handle from VJ.LOAN.SETTINGS"),
         takes::anything("coupon_periods",
                         "Optional scalar, row or column with the number of payments of each coupon segment; together "
                         "they cover the loan; the last may be blank to run to maturity"),
         takes::anything("coupon_rates",
                         "Optional scalar, row or column with the fixed rate or the spread of each coupon segment; "
                         "replaces rate and market_index"),
         takes::anything("coupon_indices",
                         "Optional scalar, row or column with the rate index of each coupon segment; blank for a fixed "
                         "segment"),
         takes::anything("prepayment_dates",
                         "Optional scalar, row or column of ascending YYYY-MM-DD texts from which each CPR applies; "
                         "not with a prepayment model in the settings"),
         takes::anything("prepayment_cprs",
                         "Optional scalar, row or column with one annual prepayment rate from 0 to 1 for each "
                         "prepayment date"),
         takes::optional_text("start_tenor"), takes::optional_text("tenor")},
    .result =
        "Loan contract handle. Its Value is that of the payments expected after the evaluation date, without the "
        "advance; FairRate(index) solves the rate or spread of one coupon segment.",
    .errors =
        "#VALUE! for invalid contract terms, a principal that is not positive, a bad settings handle, arrays of "
        "unequal length, resets that miss the payment dates, or registry failures.",
};

// Rules that involve the repayment style cannot be checked when this function runs, since
// repayment is an argument of VJ.INSTRUMENT.LOAN: a balloon_fraction of 0.3 meets its Balloon or
// French loan only later. By the help of the refinancing model, base_cpr 0.06, multiplier 4 and a
// coupon 0.01 above the benchmark give 0.06 + 0.04 = 0.10, subject to maximum_cpr.
extern constexpr WorksheetFunction vj_loan_settings{
    .name = "VJ.LOAN.SETTINGS",
    .internal_name = "vj_loan_settings",
    .route = Route::Definition,
    .category = Category::Instruments,
    .body = create_loan_settings,
    .description =
        "Creates optional loan terms: balloon principal, amortization, borrower credit, resets, coupon "
        "bounds and prepayment; pass the handle to VJ.INSTRUMENT.LOAN",
    .parameters =
        {takes::text("name"),
         takes::optional_number("balloon_fraction",
                                "Share of the principal left for maturity, from 0 to 1; required by Balloon repayment "
                                "and refused by the others"),
         takes::optional_number("amortization_rate",
                                "Optional annual all-in rate at which instalments are sized; blank uses the first "
                                "coupon's rate"),
         takes::optional_text("credit_index",
                              "Optional credit index of the borrower, for example Credit:ACME; blank means no default"),
         takes::optional_number("recovery",
                                "Optional share of the outstanding principal recovered on default, from 0 to 1; blank "
                                "defaults to 0.4"),
         takes::optional_text("fixing_frequency",
                              "Optional reset frequency; blank uses the index's own, or the payment frequency for a "
                              "daily index; every reset must fall on the start of a period"),
         takes::optional_number("fixing_lag",
                                "Optional whole business days from each fixing to its reset; blank defaults to 0"),
         takes::optional_text("index_tenor",
                              "Optional term of the observed rate, for example 3M; blank uses the index's own"),
         takes::optional_text("calendar",
                              "Optional calendar of payments, fixings and tenors, for example TARGET; blank means no "
                              "holidays or weekends"),
         takes::optional_text("business_day_convention",
                              "Optional adjustment of payment dates and tenors, for example Following; blank defaults "
                              "to Unadjusted; no payment may move before the end of its period"),
         takes::optional_number("floor", "Optional lowest all-in floating rate, index plus spread, as a decimal"),
         takes::optional_number("cap", "Optional highest all-in floating rate, index plus spread, as a decimal"),
         takes::optional_number("introductory_periods",
                                "Optional number of opening payments of a floating loan at introductory_rate"),
         takes::optional_number("introductory_rate",
                                "Annual fixed rate of the introductory periods, as a decimal; given only with them"),
         takes::optional_number("annual_cpr",
                                "Optional constant prepayment rate from 0 to 1; 0.1 prepays 10% of the balance a year"),
         takes::optional_number("base_cpr",
                                "Refinancing model: annual prepayment rate without an incentive; requires "
                                "incentive_multiplier, maximum_cpr and a pricer from VJ.LOAN.PRICER"),
         takes::optional_number("incentive_multiplier",
                                "Refinancing model: at 4, a coupon 0.01 above the benchmark adds 0.04 to the annual "
                                "prepayment rate"),
         takes::optional_number("maximum_cpr",
                                "Refinancing model: highest annual prepayment rate, from base_cpr to 1")},
    .result = "LoanSettings handle for VJ.INSTRUMENT.LOAN.",
    .errors =
        "#VALUE! for a setting of the wrong type, an unknown name, more than one prepayment model, an incomplete "
        "or invalid one, or registry failures.",
};

}  // namespace dravik::addin
