/*
 * Builds a curve straight from quoted discount factors or zero rates, with no solving.
 * `from_direct_quotes` decides whether the quotes are of this kind, holds them all to the
 * conventions of the first, reads them into dated pillars, sorts those and checks their spacing.
 * `build` then makes the term structure that fits, with the presence of a zero rate definition
 * telling the two kinds apart. It relies on the order and spacing checked before.
 */
#include "dravik/bootstrap/quoted_curve.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <utility>

#include "dravik/termstructures/discount_term_structure.hpp"
#include "dravik/termstructures/zero_rate_term_structure.hpp"

namespace dravik {
namespace {

using Pillar = QuotedCurve::Pillar;

/// What all the quotes of one curve must agree in.
struct Family {
    // Empty for discount factors, which need no rate convention.
    std::optional<RateDefinition> zero_rate_definition;
    std::optional<Currency> currency;

    friend bool operator==(const Family&, const Family&) = default;
};

// Defaults are filled in before families are compared, so a zero rate that leaves its compounding
// open matches one that says `Continuous`. Discount factors are compared by currency alone.
Family family_of(const QuoteDetails& details, DayCounter curve_day_counter) {
    if (details.instrument != QuoteInstrumentType::ZeroRate) return {std::nullopt, details.currency};
    return {RateDefinition{details.day_counter.value_or(curve_day_counter),
                           details.compounding.value_or(Compounding::Continuous),
                           details.frequency.value_or(Frequency::Annual)},
            details.currency};
}

Result<Pillar> read_pillar(const Quote& quote, Date reference_date, QuoteLevel side, const MarketIndex& curve) {
    const QuoteDetails& details = quote.details;
    const std::string& identifier = details.identifier;
    if (details.market_index != curve)
        return fail::invalid_value("Direct quote '{}' does not match curve index {}", identifier, curve);
    if (!details.maturity && !details.tenor) return fail::value_not_set("Pillar for quote '{}'", identifier);
    // An explicit maturity wins over the tenor.
    DRAVIK_TRY(const Date date, details.maturity ? *details.maturity : reference_date.advance(*details.tenor));
    DRAVIK_TRY(const double value,
               during(quote.levels.level(side), "reading {} direct curve quote '{}'", side, identifier));

    const bool is_factor = details.instrument == QuoteInstrumentType::DiscountFactor;
    // Zero rates may be zero or negative, but a discount factor may not.
    if (!std::isfinite(value) || (is_factor && value <= 0.0))
        return fail::invalid_value("Direct quote '{}' must be finite; discount factors must be positive", identifier);
    // Money paid today is worth its face value, so such a factor adds no information and is only
    // allowed to agree within 1e-12.
    if (is_factor && date == reference_date && std::abs(value - 1.0) > 1e-12)
        return fail::invalid_value("Reference-date discount factor '{}' must equal 1", identifier);
    return Pillar{date, value, identifier};
}

// Expects at least one pillar, already sorted by date, since it compares neighbours only.
Result<> check_spacing(const QuotedCurve& curve, DayCounter day_counter) {
    const auto& [reference_date, pillars, zero_rate_definition] = curve;
    if (pillars.front().date < reference_date ||
        std::ranges::adjacent_find(pillars, {}, &Pillar::date) != pillars.end())
        return fail::invalid_value("Direct curve pillars must be distinct dates on or after the reference date");

    // A curve of factors has a node on the reference date, quoted or not, and its next node must lie after that.
    std::vector<double> times;
    // If the first factor is quoted on the reference date, its own time already stands for that
    // node, and adding 0 again would look like a duplicate.
    if (!zero_rate_definition && pillars.front().date > reference_date) times.push_back(0.0);
    for (const Pillar& pillar : pillars)
        times.push_back(year_fraction(day_counter, curve.reference_date, pillar.date));
    // Finds any time that is not greater than the one before. Distinct dates can still share a
    // time: under a 30/360 day counter the 30th and the 31st of a month may count the same. The
    // size test refuses a lone factor on the reference date, which leaves a single node.
    if (std::ranges::adjacent_find(times, std::greater_equal{}) != times.end() ||
        (!zero_rate_definition && times.size() < 2))
        return fail::invalid_value("Direct curve pillar times must increase and discount curves need a future pillar");
    return {};
}

Result<SharedCurve> curve_of_factors(const QuotedCurve& quoted, const CurveConfiguration& configuration) {
    // The node on the reference date is always put in here with a factor of 1, so the loop below
    // must skip a quote for that date.
    MakeDiscountTermStructure maker{.dates = {quoted.reference_date},
                                    .discount_factors = {1.0},
                                    .day_counter = configuration.day_counter,
                                    .interpolator = configuration.interpolator,
                                    .enable_extrapolation = configuration.enable_extrapolation};
    // A quote on the reference date moves nothing, yet is listed among the sensitivities.
    const std::size_t count = quoted.pillars.size();
    // Dates are distinct and sorted, so at most the first pillar can be on the reference date.
    const std::size_t first_future = quoted.pillars.front().date == quoted.reference_date ? 1 : 0;
    CurvePillars pillars{.reference_is_quoted = first_future == 1};
    // Each node is its own quote.
    SparseMatrix by_quote(count);
    for (std::size_t i = 0; i < count; ++i) {
        const auto& [date, factor, label] = quoted.pillars[i];
        pillars.labels.push_back(label);
        // Skipped after its label is stored, so the quote is still listed but adds neither a node
        // nor a row.
        if (i < first_future) continue;
        maker.dates.push_back(date);
        maker.discount_factors.push_back(factor);
        by_quote.add_row();
        // Rows count the future nodes and columns count all quotes. If the first quote is on the
        // reference date, the first row has its 1 in column 1, and column 0 stays without entries.
        by_quote.add_to_last_row(i, 1.0);
    }
    pillars.sensitivities = std::make_shared<const NodeSensitivities>(std::move(by_quote));
    maker.pillars = std::move(pillars);
    return maker.build();
}

// Unlike the curve of factors, this adds no node on the reference date: the nodes are the quoted
// dates alone.
Result<SharedCurve> curve_of_zero_rates(const QuotedCurve& quoted, const CurveConfiguration& configuration) {
    MakeZeroRateTermStructure maker{.reference_date = quoted.reference_date,
                                    .definition = *quoted.zero_rate_definition,
                                    .interpolator = configuration.interpolator,
                                    .enable_extrapolation = configuration.enable_extrapolation};
    for (const auto& [date, rate, label] : quoted.pillars) {
        maker.dates.push_back(date);
        maker.zero_rates.push_back(rate);
        maker.pillar_labels.push_back(label);
    }
    return maker.build();
}

}  // namespace

bool is_direct(const Quote& quote) {
    const QuoteInstrumentType type = quote.details.instrument;
    return type == QuoteInstrumentType::DiscountFactor || type == QuoteInstrumentType::ZeroRate;
}

Result<std::optional<QuotedCurve>> QuotedCurve::from_direct_quotes(std::span<const Quote* const> quotes,
                                                                   Date reference_date, QuoteLevel side,
                                                                   const CurveConfiguration& configuration) {
    // Also true for no quotes at all, so `front` below has an element to read.
    if (std::ranges::none_of(quotes, [](const Quote* quote) { return is_direct(*quote); })) return std::nullopt;

    // The first quote sets the family for the rest. If it is not direct itself, the loop refuses
    // it in its first pass.
    const Family family = family_of(quotes.front()->details, configuration.day_counter);
    QuotedCurve curve{.reference_date = reference_date, .zero_rate_definition = family.zero_rate_definition};
    for (const Quote* quote : quotes) {
        // Both tests are needed: a swap quote has no zero rate definition either, so its family
        // can equal that of a discount factor in the same currency.
        if (!is_direct(*quote) || family_of(quote->details, configuration.day_counter) != family)
            return fail::invalid_value(
                "Curve {} requires one direct quote family with matching currency and rate conventions",
                configuration.market_index);
        DRAVIK_TRY(Pillar pillar, read_pillar(*quote, reference_date, side, configuration.market_index));
        curve.pillars.push_back(std::move(pillar));
    }
    // Quotes may come in any order, but the spacing check and the builders rely on ascending
    // dates.
    std::ranges::stable_sort(curve.pillars, {}, &Pillar::date);
    DRAVIK_CHECK(check_spacing(curve, configuration.day_counter));
    return curve;
}

Result<SharedCurve> QuotedCurve::build(const CurveConfiguration& configuration) const {
    return zero_rate_definition ? curve_of_zero_rates(*this, configuration) : curve_of_factors(*this, configuration);
}

}  // namespace dravik
