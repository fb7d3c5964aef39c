#include "dravik/bootstrap/build_work.hpp"

#include <algorithm>
#include <type_traits>
#include <vector>

#include "dravik/bootstrap/calibration_entry.hpp"
#include "dravik/bootstrap/quoted_curve.hpp"
#include "dravik/bootstrap/solver/solve_curve.hpp"
#include "dravik/core/overloaded.hpp"
#include "dravik/instruments/cashflows/leg.hpp"
#include "dravik/instruments/cashflows/overnight_rate.hpp"

namespace dravik {
namespace {

// Measured on bootstraps of overnight-index swaps, swaps and bonds of every length: a day compounded on its own costs a
// sixth of a cash flow; the Newton steps' dense systems half a cash flow for each entry and a 2,700th for each entry of
// their decompositions; and a curve small enough to keep its nodes' derivatives solved a 730th of one for each entry of
// that solve.
constexpr std::size_t days_for_a_flow = 6;
constexpr std::size_t entries_for_a_flow = 2;
constexpr std::size_t decomposition_for_a_flow = 2'700;
constexpr std::size_t solved_derivatives_for_a_flow = 730;

/// The days that the solver compounds one by one: those of an overnight coupon whose daily rates do not multiply to
/// one ratio of discount factors, or that has begun.
std::size_t daily_days(const Cashflow& cashflow, Date reference_date) {
    const auto* coupon = std::get_if<FloatingRateCoupon>(&cashflow);
    if (!coupon || !coupon->overnight_conventions) return 0;
    const Result<bool> one_ratio = telescopes(*coupon, *coupon->overnight_conventions);
    if (one_ratio && *one_ratio && coupon->accrual_start >= reference_date) return 0;
    return static_cast<std::size_t>(std::max(0, coupon->accrual_end.days_since(coupon->accrual_start)));
}

void add_instrument(const CalibrationInstrument& instrument, Date reference_date, BuildWork& work) {
    std::size_t days = 0;
    std::visit(
        [&](const auto& contract) {
            if constexpr (HasLegs<std::remove_cvref_t<decltype(contract)>>) {
                for (const Leg& leg : legs_of(contract)) {
                    work.flows += leg.cashflows.size();
                    for (const Cashflow& cashflow : leg.cashflows)
                        days += daily_days(cashflow, reference_date);
                }
            } else {
                ++work.flows;
            }
        },
        instrument.trade);
    work.flows += days / days_for_a_flow;
}

}  // namespace

BuildWork& BuildWork::operator+=(const BuildWork& other) {
    quotes += other.quotes;
    flows += other.flows;
    return *this;
}

CurveWork curve_work(const CurveConfiguration& configuration, const BootstrapEnvironment& environment,
                     std::size_t enough) {
    if (configuration.is_composite()) {
        if (!configuration.validate_composite()) return {};
        return {{}, {*configuration.base_index, *configuration.spread_index}};
    }
    std::vector<const Quote*> quotes;
    for (const std::string& identifier : configuration.quotes) {
        const Quote* quote = environment.quotes.get(identifier);
        if (!quote) return {};
        quotes.push_back(quote);
    }
    CurveWork curve;
    // A curve of quoted factors or rates is read, not solved.
    if (std::ranges::any_of(quotes, [](const Quote* quote) { return is_direct(*quote); })) {
        curve.work.flows = quotes.size();
        return curve;
    }
    const std::size_t count = quotes.size();
    if (count > max_calibration_instruments) return {};
    curve.work.quotes = count;
    curve.work.flows = count * count / entries_for_a_flow + count * count * count / decomposition_for_a_flow;
    // Its parents' quotes are derivatives too, so that a curve with parents may solve fewer than this.
    if (count * count <= max_solved_sensitivities)
        curve.work.flows += count * count * count / solved_derivatives_for_a_flow;

    const Date reference_date = environment.reference_date();
    for (const Quote* quote : quotes) {
        if (curve.work.flows > enough) break;
        const Result<CalibrationEntry> entry =
            CalibrationEntry::from_quote(*quote, configuration.market_index, environment);
        if (!entry) break;
        add_instrument(entry->instrument, reference_date, curve.work);
        add_curves_read_by(entry->instrument, environment.discounting, curve.dependencies);
    }
    curve.dependencies.erase(configuration.market_index);
    return curve;
}

void add_curves_read_by(const CalibrationInstrument& instrument, const BootstrapDiscounting& discounting,
                        std::set<MarketIndex>& curves) {
    const Overloaded add_curves{
        [&](const RateFuturesTrade& futures) { curves.insert(futures.market_index); },
        [&](const QuotedFxForward& forward) {
            curves.insert(discounting.currency_discount_index(forward.base_currency));
            curves.insert(discounting.currency_discount_index(forward.quote_currency));
        },
        [&](const auto& contract) {
            // Options have no legs, and are refused when the curve is solved.
            if constexpr (HasLegs<std::remove_cvref_t<decltype(contract)>>) {
                for (const Leg& leg : legs_of(contract)) {
                    if (const auto index = discounting.discount_index(leg.discount_target())) curves.insert(*index);
                    if (leg.forward_index) curves.insert(*leg.forward_index);
                }
            }
        },
    };
    std::visit(add_curves, instrument.trade);
}

}  // namespace dravik
