#pragma once

#include <optional>
#include <string_view>

#include "addin/xl/readers.hpp"
#include "dravik/indices/market_index.hpp"

namespace dravik::addin {

/// Every setting of every pricer. Each pricer admits only its own.
struct PricerSettings {
    /// These two are the loan pricer's.
    std::optional<MarketIndex> refinancing_benchmark_index;
    std::optional<bool> rebuild_amortization_for_fair_rate;

    /// These two are the Hull-White swaption pricer's.
    std::optional<double> alpha;
    std::optional<double> sigma;
};

/// Rows of Setting and Value, which may begin with that header, for the pricer as the user named it. Only the letters
/// and digits of a name count. A blank value leaves its setting unset.
WorksheetResult<PricerSettings> read_pricer_settings(std::string_view pricer, InputGrid table);

}  // namespace dravik::addin
