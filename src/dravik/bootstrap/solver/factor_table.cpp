/*
 * Caches discount factors by curve and date, and hands out slot numbers that stay valid when the
 * trial curve is replaced. Replacing it refreshes values and weights in place, and those weights
 * later carry derivatives back to the pillars.
 */
#include "dravik/bootstrap/solver/factor_table.hpp"

#include <utility>

namespace dravik {

FactorTable::FactorTable(const MarketIndex& index, SharedCurve trial_curve, const ParentCurves& parents) {
    curves_.push_back({index, std::move(trial_curve)});
    for (const auto& [parent_index, parent] : parents)
        curves_.push_back({parent_index, parent});
}

// The trial curve comes first, so it wins over a parent with the same index.
std::optional<FactorTable::CurveId> FactorTable::find_curve(const MarketIndex& index) const {
    for (CurveId id = 0; id < curves_.size(); ++id)
        if (curves_[id].index == index) return id;
    return std::nullopt;
}

Result<FactorTable::Slot> FactorTable::slot_of(CurveId id, Date date) {
    Source& source = curves_.at(id);
    if (const auto known = source.slot_by_serial.find(date.serial()); known != source.slot_by_serial.end())
        return known->second;

    Factor factor{.curve = id, .time = source.curve->time_of(date)};
    // Looked up before it is stored, so a failure leaves no slot behind.
    DRAVIK_CHECK(look_up(factor));
    const Slot slot = factors_.size();
    factors_.push_back(factor);
    source.slots.push_back(slot);
    source.slot_by_serial.emplace(date.serial(), slot);
    return slot;
}

Result<> FactorTable::look_up(Factor& factor) {
    Source& source = curves_[factor.curve];
    factor.first_weight = source.weights.size();
    DRAVIK_TRY(factor.value, source.curve->calibration_discount(factor.time, &source.weights));
    factor.end_weight = source.weights.size();
    return {};
}

Result<> FactorTable::replace_trial(SharedCurve trial_curve) {
    Source& source = curves_[trial];
    source.curve = std::move(trial_curve);
    // The old runs die here, and each lookup below records a new one.
    source.weights.clear();
    for (const Slot slot : source.slots)
        DRAVIK_CHECK(look_up(factors_[slot]));
    return {};
}

void FactorTable::to_pillar_derivatives(CurveId id, std::span<const Weight> by_slot,
                                        std::span<double> by_pillar) const {
    const Source& source = curves_.at(id);
    by_coefficient_.assign(source.curve->coefficient_count(), 0.0);
    for (const auto [slot, derivative] : by_slot) {
        const Factor& factor = factors_[slot];
        // Derivatives for other curves may be mixed in and are passed over.
        if (factor.curve != id) continue;
        // Unity counts as the trial curve's but has an empty run, so it adds nothing. Repeated
        // slots add up.
        for (std::size_t i = factor.first_weight; i < factor.end_weight; ++i)
            by_coefficient_[source.weights[i].index] += derivative * source.weights[i].derivative;
    }
    source.curve->to_pillar_derivatives(by_coefficient_, by_pillar);
}

}  // namespace dravik
