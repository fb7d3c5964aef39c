/*
 * Bootstraps a survival curve from CDS quotes, one pillar after another. The quotes are resolved
 * to spreads and maturities, sorted and checked before any solving. A single `HazardStrip` then
 * carries the state from pillar to pillar: each step extends it to the next maturity and reads the
 * survival probability there as a new curve node. The sensitivities to the spreads are taken from
 * the strip once the last pillar is in, and the curve is built from the gathered nodes.
 */
#include "dravik/bootstrap/credit_curve_bootstrap.hpp"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "dravik/bootstrap/hazard_strip.hpp"
#include "dravik/termstructures/discount_term_structure.hpp"
#include "dravik/time/schedule.hpp"

namespace dravik {
namespace {

struct CdsPillar {
    std::string identifier;
    double spread = 0.0;
    Date maturity;
    /// Of the premium.
    DayCounter day_counter{};
};

/// In order of maturity.
Result<std::vector<CdsPillar>> read_pillars(const CreditCurveConfiguration& configuration, const StoredQuotes& quotes,
                                            QuoteLevel side) {
    std::vector<CdsPillar> pillars;
    for (const std::string& identifier : configuration.quotes) {
        const Quote* const quote = quotes.get(identifier);
        if (!quote) return fail::not_found("CDS quote {}", identifier);
        const QuoteDetails& details = quote->details;
        if (!details.tenor) return fail::invalid_value("CDS quote {} has no tenor", identifier);
        DRAVIK_TRY(const double spread, quote->levels.level(side));
        DRAVIK_TRY(const Date maturity, quotes.reference_date().advance(*details.tenor));
        pillars.push_back({identifier, spread, maturity, details.day_counter.value_or(configuration.day_counter)});
    }
    // The duplicate check compares neighbours only, and the strip is extended from one maturity to
    // the next, so both depend on this order.
    std::ranges::stable_sort(pillars, {}, &CdsPillar::maturity);
    return pillars;
}

Result<> check_inputs(const CreditCurveConfiguration& configuration, std::span<const CdsPillar> pillars) {
    const MarketIndex& index = configuration.market_index;
    if (pillars.empty()) return fail::invalid_value("Credit curve {} has no quotes", index);
    // Tenors that differ can still collide, such as 12 months and 1 year ending on the same date.
    if (std::ranges::adjacent_find(pillars, {}, &CdsPillar::maturity) != pillars.end())
        return fail::invalid_value("Credit curve {} has duplicate pillar maturities", index);
    // Written as a negated range so that a NaN recovery is refused too.
    if (!(configuration.recovery >= 0.0 && configuration.recovery <= 1.0))
        return fail::invalid_value("Credit curve {} needs a recovery between 0 and 1", index);

    // Zero spreads may only lead: 0, 0, 0.01 passes, while 0, 0.01, 0 fails at the third quote.
    bool follows_positive_spread = false;
    for (const CdsPillar& pillar : pillars) {
        if (pillar.spread < 0.0) return fail::invalid_value("CDS quote {} has a negative spread", pillar.identifier);
        if (pillar.spread == 0.0 && follows_positive_spread)
            return fail::invalid_value("CDS quote {} has a zero spread after a positive one", pillar.identifier);
        follows_positive_spread = pillar.spread > 0.0;
    }
    return {};
}

/// `discount` must measure time as the credit curve does.
Result<> strip_pillar(HazardStrip& strip, const CdsPillar& pillar, std::span<const Date> schedule,
                      const YieldTermStructure& discount) {
    std::vector<PremiumPeriod> periods;
    // Starts at 1 because each period lies between two neighbouring dates: five dates give four
    // periods. They run from the start of the schedule, not from the previous pillar.
    for (std::size_t i = 1; i < schedule.size(); ++i) {
        const Date end = schedule[i];
        DRAVIK_TRY(const double factor, discount.discount(end));
        // The accrual fraction uses the premium's day counter, while the payment time uses that of
        // the curve, so the two may differ for the same dates.
        periods.push_back({year_fraction(pillar.day_counter, schedule[i - 1], end), discount.time_of(end), factor});
    }
    return strip.extend(discount.time_of(pillar.maturity), pillar.spread, periods);
}

}  // namespace

Result<CreditCurveElement> bootstrap_credit_curve(const CreditCurveConfiguration& configuration,
                                                  const StoredQuotes& quotes, QuoteLevel side,
                                                  const DiscountCurveElement& discount_curve) {
    // Converted to the credit curve's day counter, so that times taken from it can be handed to
    // the strip as they are.
    DRAVIK_TRY(const SharedCurve discount, discount_curve.to_discount_curve(configuration.day_counter));
    DRAVIK_TRY(const std::vector<CdsPillar> pillars, read_pillars(configuration, quotes, side));
    DRAVIK_CHECK(check_inputs(configuration, pillars));
    DRAVIK_TRY(const Period premium_tenor, tenor_of(configuration.premium_frequency));

    const Date reference_date = quotes.reference_date();
    // Survival probabilities take the place of discount factors. The reference date is a node with
    // survival 1 but has no label, so five quotes give six nodes and five labels.
    MakeDiscountTermStructure maker{.dates = {reference_date},
                                    .discount_factors = {1.0},
                                    .day_counter = configuration.day_counter,
                                    .interpolator = configuration.interpolator,
                                    .enable_extrapolation = configuration.enable_extrapolation,
                                    .pillars = CurvePillars{}};
    HazardStrip strip(pillars.size(), configuration.recovery);
    for (std::size_t i = 0; i < pillars.size(); ++i) {
        const CdsPillar& pillar = pillars[i];
        DRAVIK_TRY(const Schedule schedule, MakeSchedule{reference_date, pillar.maturity, premium_tenor}.build());
        // The strip must reach this maturity before its survival probability is read below. A
        // failure stops the whole bootstrap and reports the pillar's index, counted from zero.
        if (const Result<> stripped = strip_pillar(strip, pillar, schedule.dates, *discount); !stripped)
            return fail::solver("Credit strip failed at pillar {} ({}): {}", i, pillar.maturity, stripped.error());
        maker.dates.push_back(pillar.maturity);
        maker.discount_factors.push_back(strip.survival_probability(discount->time_of(pillar.maturity)));
        maker.pillars->labels.push_back(pillar.identifier);
    }
    // Taken after the loop, when the strip holds every spread.
    maker.pillars->sensitivities =
        std::make_shared<const NodeSensitivities>(SparseMatrix::from_dense(strip.survival_by_spread()));
    DRAVIK_TRY(SharedCurve survival, maker.build());
    return CreditCurveElement{configuration.market_index, std::move(survival), configuration.recovery};
}

}  // namespace dravik
