/*
 * Turns optional inputs into a checked CDS contract. Building over a market first replaces the
 * tenors by dates and then runs the same `build`, so both routes meet the same checks. These go in
 * a fixed order: dates resolved, required inputs present, then the values of the assembled
 * contract.
 */
#include "dravik/instruments/credit/credit_default_swap.hpp"

#include "dravik/instruments/required_inputs.hpp"

namespace dravik {
namespace {

constexpr double default_recovery = 0.4;

Result<> validate(const CdsTrade& cds) {
    if (cds.credit_index.kind() != IndexKind::Credit)
        return fail::invalid_value("CDS credit index must be MarketIndex::Credit, got {}", cds.credit_index);
    // Equal dates fail too, so the term is at least one day.
    if (cds.start_date >= cds.maturity_date) return fail::invalid_value("CDS maturity date must be after start date");
    // Negating the range also rejects NaN, for which both comparisons are false. Zero is accepted
    // and 1 is not.
    if (!(cds.recovery >= 0.0 && cds.recovery < 1.0))
        return fail::invalid_value("CDS recovery must be in [0, 1), got {}", cds.recovery);
    return {};
}

}  // namespace

Result<CdsTrade> MakeCreditDefaultSwap::build() const {
    DRAVIK_CHECK(check_dates_resolved("MakeCreditDefaultSwap", {start, maturity}));
    DRAVIK_CHECK(check_required({{"Identifier", identifier},
                                 {"Credit index", credit_index},
                                 {"Discount index", discount_index},
                                 {"Currency", currency},
                                 {"Start date", start.date},
                                 {"Maturity date", maturity.date},
                                 {"Spread", spread}}));
    // The dereferences rely on the check above having returned already for an absent input.
    CdsTrade cds{
        .identifier = *identifier,
        .credit_index = *credit_index,
        .discount_index = *discount_index,
        .spread = *spread,
        .recovery = recovery.value_or(default_recovery),
        .start_date = *start.date,
        .maturity_date = *maturity.date,
        .premium_frequency = premium_frequency.value_or(Frequency::Quarterly),
        .day_counter = day_counter.value_or(DayCounter::Actual360),
        .currency = *currency,
    };
    DRAVIK_CHECK(validate(cds));
    return cds;
}

Result<CdsTrade> MakeCreditDefaultSwap::build_using(const InstrumentMarket& market) const {
    // The helper takes the maker by value, so this one keeps its tenors and can be built again on
    // another market.
    return build_over_resolved_term(*this, market, {calendar, business_day_convention});
}

}  // namespace dravik
