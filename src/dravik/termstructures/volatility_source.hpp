#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dravik/ad/weight.hpp"
#include "dravik/core/result.hpp"
#include "dravik/indices/market_index.hpp"
#include "dravik/math/multilinear.hpp"
#include "dravik/quotes/strike.hpp"
#include "dravik/quotes/volatility_type.hpp"
#include "dravik/termstructures/volatility_conventions.hpp"
#include "dravik/time/date.hpp"
#include "dravik/time/period.hpp"

namespace dravik {

/// Which smile of a grid is meant.
struct OptionTerm {
    Period expiry;
    /// Of the underlying swap. A surface ignores it.
    Period tenor;

    friend constexpr auto operator<=>(OptionTerm, OptionTerm) = default;
};

struct VolatilityNode {
    OptionTerm term;
    /// Its value is the node's key, and its type says whether that is a level or an offset from the forward.
    Strike strike;
    double volatility = 0.0;
    std::string quote_identifier;
};

enum class VolatilityShape : std::uint8_t { Surface, Cube };

constexpr auto names_of(VolatilityShape) {
    return names("surface", "cube");
}

struct VolatilitySettings {
    VolatilityShape shape = VolatilityShape::Surface;
    MarketIndex market_index;
    /// The date from which expiry dates are counted.
    Date reference_date;
    VolatilityType volatility_type = VolatilityType::Black;
    SmileType smile_type = SmileType::Strike;
    ExtrapolationPolicy extrapolation_policy = ExtrapolationPolicy::Reject;
};

/// The quoted volatilities of one index, by expiry and key (a surface) or by expiry, tenor and key (a cube), linear
/// along each axis. Every smile may have keys of its own. Immutable and shared, as a curve is; a valuation that needs
/// risk reads it through a `VolatilityView`.
///
/// A lookup that is handed `weights` appends its derivatives, indexed as `quote_identifiers`.
class VolatilitySource {
public:
    /// The nodes in any order. Fails when there are none, when a key or volatility is not finite, or when two share
    /// their coordinates.
    static Result<VolatilitySource> make(VolatilitySettings settings, std::vector<VolatilityNode> nodes);

    VolatilityShape shape() const { return settings_.shape; }
    const MarketIndex& market_index() const { return settings_.market_index; }
    Date reference_date() const { return settings_.reference_date; }
    VolatilityType volatility_type() const { return settings_.volatility_type; }
    SmileType smile_type() const { return settings_.smile_type; }

    /// For a reader, named in the failure, that would take normal volatilities for Black's.
    Result<> check_lognormal(std::string_view reader) const;

    /// One for each node: by expiry, then tenor, each in the order of `Period` (1Y before 3M), then key.
    std::span<const std::string> quote_identifiers() const { return quote_identifiers_; }

    /// An expiry date as its whole days from the reference date.
    OptionTerm term_at(Date expiry, Period tenor = {}) const {
        return {days(expiry.days_since(reference_date())), tenor};
    }

    /// At a key as the nodes have it, whatever it means.
    Result<double> volatility(OptionTerm term, double key, std::vector<Weight>* weights = nullptr) const;

    /// For an option with this absolute strike and forward: at the strike when the nodes are `Absolute`, at strike
    /// minus forward when they are `Atm` or `Relative`. Fails when they are mixed, or keyed by delta or log-moneyness.
    Result<double> volatility_at_strike(OptionTerm term, double strike, double forward,
                                        std::vector<Weight>* weights = nullptr) const;

private:
    enum class StrikeKeys : std::uint8_t { Levels, Offsets, Mixed };

    VolatilitySource(VolatilitySettings settings, MultilinearGrid grid, std::span<const VolatilityNode> nodes);

    Result<double> look_up(OptionTerm term, double key, double key_tolerance, std::vector<Weight>* weights) const;

    VolatilitySettings settings_;
    MultilinearGrid grid_;
    StrikeKeys strike_keys_;
    std::vector<std::string> quote_identifiers_;
};

}  // namespace dravik
