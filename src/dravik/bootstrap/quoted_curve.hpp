#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "dravik/bootstrap/curve_configuration.hpp"
#include "dravik/indices/interest_rate.hpp"
#include "dravik/quotes/quote.hpp"
#include "dravik/termstructures/yield_term_structure.hpp"

namespace dravik {

/// A discount factor or a zero rate: a node of its curve as quoted, which nothing is solved for.
bool is_direct(const Quote& quote);

/// A curve that needs no solving: its quotes are its discount factors, or its zero rates.
struct QuotedCurve {
    struct Pillar {
        Date date;
        double value = 0.0;
        std::string label;
    };

    /// Nothing when none of the quotes is a discount factor or a zero rate. Otherwise all must be of one family.
    static Result<std::optional<QuotedCurve>> from_direct_quotes(std::span<const Quote* const> quotes,
                                                                 Date reference_date, QuoteLevel side,
                                                                 const CurveConfiguration& configuration);

    Result<SharedCurve> build(const CurveConfiguration& configuration) const;

    Date reference_date;
    /// On strictly increasing dates, none before the reference date.
    std::vector<Pillar> pillars;
    /// Absent for discount factors.
    std::optional<RateDefinition> zero_rate_definition;
};

}  // namespace dravik
