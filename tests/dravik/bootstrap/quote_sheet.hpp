#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dravik/bootstrap/prepared_curve.hpp"
#include "tests/dravik/bootstrap/sofr_market.hpp"

namespace dravik {

Quote mid_quote(std::string_view identifier, double mid);

/// Identifiers with their mid levels.
using QuoteRows = std::vector<std::pair<std::string, double>>;

/// Quotes and the curves configured on them, collateralised in dollars at SOFR.
struct QuoteSheet {
    /// Stores the quotes and returns their identifiers.
    std::vector<std::string> add_quotes(const QuoteRows& rows);

    /// The reference holds until the next curve is added.
    CurveConfiguration& add_curve(const MarketIndex& index, const QuoteRows& rows);

    double mid(std::string_view identifier) const;
    QuoteSheet bumped(std::string_view identifier, double shift) const;

    BootstrapEnvironment environment() const { return {quotes, QuoteLevel::Mid, discounting, fx, fixings}; }

    /// Builds the curves in the order in which they were added.
    Result<ParentCurves> build_curves() const;

    StoredQuotes quotes{sofr_market_date};
    std::vector<CurveConfiguration> curves;
    BootstrapDiscounting discounting{MarketIndex::SOFR, Currency::USD};
    FxStore fx;
    FixingStore fixings;
};

/// A curve for every kind of calibration instrument, each listed out of order: SOFR from overnight-index swaps of
/// several conventions, term rates from deposits, futures, swaps and basis swaps, "Treasury" from bonds, and the
/// euro, yen and pound collateral curves from FX forwards and cross-currency swaps quoted either way round.
QuoteSheet sheet_of_every_kind(Interpolator interpolator, DayCounter day_counter);

}  // namespace dravik
