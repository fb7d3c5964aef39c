/*
 * Turns a term sheet into a `MakeLoan` and lets that build the trade. The repayment is settled
 * first, then the coupons, as a list whose last entry runs on to maturity if the list is shorter
 * than the schedule. Settings that contradict each other are refused here, and those left out keep
 * the maker's defaults. Where a check needs the number of payments, the schedule is generated just
 * to count them.
 */
#include "dravik/instruments/loans/loan_contract.hpp"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "dravik/core/error_text.hpp"
#include "dravik/core/text.hpp"
#include "dravik/instruments/loans/loan_schedule.hpp"
#include "dravik/instruments/loans/make_loan.hpp"

namespace dravik {
namespace {

template <class T>
using Checked = Result<T, std::string>;

using Refusal = Failure<std::string>;
using Coupons = std::vector<CouponDefinition::Rate>;

Checked<LoanRepayment> repayment_of(const LoanContractTerms& terms) {
    const std::optional<RepaymentKind> kind = enum_named_ignoring_case<RepaymentKind>(trim(terms.repayment));
    if (!kind) return Refusal("repayment must be French, Bullet, or Balloon");
    const std::optional<double> fraction = terms.settings.balloon_fraction;
    if (kind == RepaymentKind::Balloon && !fraction) return Refusal("Balloon requires a balloon_fraction setting");
    // Past this line the fraction is missing exactly when the kind is French or Bullet, and 0.0
    // stands in for it. Its range is not checked here.
    if (kind != RepaymentKind::Balloon && fraction) return Refusal("balloon_fraction requires Balloon repayment");
    return LoanRepayment{*kind, fraction.value_or(0.0)};
}

// Tests whether the settings were given, not their values: a floor of 0.0 or a count of 0
// introductory periods also counts.
bool has_bounds_or_introduction(const LoanSettings& settings) {
    return settings.floor || settings.cap || settings.introductory_periods || settings.introductory_rate;
}

/// Fixed when there is no index.
CouponDefinition::Rate coupon_at(const LoanContractTerms& terms, double rate, const std::optional<MarketIndex>& index) {
    if (!index) return InterestRate{rate, {.day_counter = terms.day_counter.value_or(DayCounter::Actual365)}};
    // `rate` is the spread here. The floor and cap belong to the loan as a whole, and
    // `segmented_coupons` refuses them before it gets this far.
    FloatingRate floating = floating_coupon_template(*index, rate, terms.settings.floor, terms.settings.cap);
    floating.day_counter = terms.day_counter;
    return floating;
}

Result<std::size_t> count_payments(const LoanContractTerms& terms) {
    // A frequency without a length counts as one payment here, and is refused by the maker.
    const Result<Period> tenor = tenor_of(terms.payment_frequency);
    if (!tenor) return fail::invalid_value("Unsupported loan frequency");
    DRAVIK_TRY(const LoanSchedule schedule, LoanSchedule::make(terms.start_date, terms.maturity_date, *tenor));
    return schedule.period_count();
}

Checked<Coupons> introduced_coupons(const LoanContractTerms& terms) {
    const std::uint64_t periods = terms.settings.introductory_periods.value_or(0);
    // Either setting alone ends here, since `coupons_of` comes this way when at least one of them
    // is given.
    if (periods == 0 || !terms.settings.introductory_rate)
        return Refusal("introductory_rate and positive introductory_periods must be supplied together");
    DRAVIK_TRY(const std::size_t payments, with_error_text(count_payments(terms)));
    if (periods >= payments) return Refusal("introductory_periods must leave at least one floating payment");

    // Passing no index makes the opening coupons fixed. With 60 payments and 12 introductory ones
    // the list has 13 entries, and the maker applies the last, floating one to the remaining 48.
    Coupons coupons(periods, coupon_at(terms, *terms.settings.introductory_rate, std::nullopt));
    coupons.push_back(coupon_at(terms, terms.rate, terms.market_index));
    return coupons;
}

Checked<Coupons> segmented_coupons(const LoanContractTerms& terms, const std::vector<CouponSegment>& segments) {
    if (has_bounds_or_introduction(terms.settings))
        return Refusal("coupon_segments cannot be combined with introductory terms or floor/cap");
    if (segments.empty()) return Refusal("coupon_segments cannot be empty");
    DRAVIK_TRY(const std::size_t payments, with_error_text(count_payments(terms)));

    Coupons coupons;
    for (const CouponSegment& segment : segments) {
        // The last segment is recognised by its address, so the loop must go by reference. A count
        // that is given has to be positive, even in the last segment.
        if (segment.periods ? *segment.periods == 0 : &segment != &segments.back())
            return Refusal("coupon_segments needs positive periods; only the final count may be omitted");
        const std::size_t remaining = payments - coupons.size();
        const std::uint64_t periods = segment.periods.value_or(remaining);
        // Keeps `coupons` within the schedule, so the subtraction above cannot wrap below zero.
        // For 10 payments, a segment of 4 and an open one give 4 and 6. Zero arises when an open
        // last segment follows others that already fill the schedule.
        if (periods == 0 || periods > remaining)
            return Refusal("coupon_segments exceeds the contractual payment schedule");
        coupons.insert(coupons.end(), periods, coupon_at(terms, segment.rate, segment.market_index));
    }
    // Catches a last segment whose stated count stops short, such as 4 and then 5 for 10 payments.
    if (coupons.size() != payments) return Refusal("coupon_segments must cover every contractual payment");
    return coupons;
}

Checked<Coupons> coupons_of(const LoanContractTerms& terms) {
    const LoanSettings& settings = terms.settings;
    // Comes before the choice of coupons, so a loan without an index of its own is refused for
    // such settings even if its segments have one.
    if (!terms.market_index && has_bounds_or_introduction(settings))
        return Refusal("coupon bounds and introductory periods require a floating market_index");
    if (settings.coupon_segments) return segmented_coupons(terms, *settings.coupon_segments);
    if (settings.introductory_periods || settings.introductory_rate) return introduced_coupons(terms);
    return Coupons{coupon_at(terms, terms.rate, terms.market_index)};
}

}  // namespace

Result<LoanTrade, std::string> build_loan_contract(const LoanContractTerms& terms, std::string_view identifier,
                                                   const InstrumentMarket& market) {
    const LoanSettings& settings = terms.settings;
    MakeLoan maker{.identifier = std::string(identifier),
                   .currency = terms.currency,
                   .notional = terms.notional,
                   .start = terms.start_date,
                   .maturity = terms.maturity_date,
                   .payment_frequency = terms.payment_frequency,
                   .amortization_rate = settings.amortization_rate,
                   .fixing_frequency = settings.fixing_frequency,
                   .index_tenor = settings.index_tenor,
                   .credit_index = settings.credit_index};
    DRAVIK_TRY(maker.repayment, repayment_of(terms));
    DRAVIK_TRY(maker.coupons, coupons_of(terms));
    if (settings.fixing_lag) maker.fixing_lag = *settings.fixing_lag;
    if (settings.calendar) maker.calendar = *settings.calendar;
    if (settings.business_day_convention) maker.business_day_convention = *settings.business_day_convention;
    if (settings.prepayment) maker.prepayment = *settings.prepayment;
    if (settings.recovery) maker.recovery = *settings.recovery;
    return with_error_text(maker.build_using(market));
}

}  // namespace dravik
