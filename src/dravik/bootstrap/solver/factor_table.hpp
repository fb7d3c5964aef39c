#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "dravik/bootstrap/bootstrap_environment.hpp"

namespace dravik {

/// Every distinct discount factor that the instruments of one curve read, on that curve or on its parents, with its
/// interpolation weights. Swaps share most of their dates, so a new trial curve costs one lookup for each distinct
/// date, and the parents are read only once.
class FactorTable {
public:
    /// A position among the curves: the trial curve, then the parents in the order of their indices.
    using CurveId = std::size_t;
    /// A position among the factors.
    using Slot = std::size_t;

    static constexpr CurveId trial = 0;
    /// Holds 1 and depends on nothing.
    static constexpr Slot unity = 0;

    /// A parent under the trial curve's own index is never found.
    FactorTable(const MarketIndex& index, SharedCurve trial_curve, const ParentCurves& parents);

    std::size_t curve_count() const { return curves_.size(); }
    const YieldTermStructure& curve(CurveId id) const { return *curves_.at(id).curve; }
    std::optional<CurveId> find_curve(const MarketIndex& index) const;
    bool is_read(CurveId id) const { return !curves_.at(id).slots.empty(); }

    /// Adds the factor when it is first asked for. Fails as the curve does.
    Result<Slot> slot_of(CurveId id, Date date);

    double operator[](Slot slot) const { return factors_[slot].value; }

    /// It must have the reference date and day counter of the one that it replaces.
    Result<> replace_trial(SharedCurve trial_curve);

    /// The chain rule from derivatives by slot to derivatives by the pillars of one curve.
    void to_pillar_derivatives(CurveId id, std::span<const Weight> by_slot, std::span<double> by_pillar) const;

private:
    struct Factor {
        CurveId curve = trial;
        double time = 0.0;
        double value = 1.0;
        /// Its run of the curve's `weights`.
        std::size_t first_weight = 0;
        std::size_t end_weight = 0;
    };

    struct Source {
        MarketIndex index;
        SharedCurve curve;
        std::unordered_map<std::int32_t, Slot> slot_by_serial;
        std::vector<Slot> slots;
        std::vector<Weight> weights;
    };

    Result<> look_up(Factor& factor);

    std::vector<Source> curves_;
    std::vector<Factor> factors_{Factor{}};
    mutable std::vector<double> by_coefficient_;
};

}  // namespace dravik
