#include "dravik/ad/variables.hpp"

#include "dravik/core/fault.hpp"

namespace dravik {

Variables::Variables(std::size_t count) : count_(count) {
    if (auto* const tape = Tape<Real::Value>::current()) first_ = tape->add_nodes(count);
}

Real Variables::at(std::size_t index, double value) const {
    return {value, are_recorded() ? link_at(index) : Link::None};
}

Real Variables::function(double value, std::span<const Weight> weights) const {
    auto* const tape = are_recorded() && !weights.empty() ? Tape<Real::Value>::current() : nullptr;
    if (!tape) return value;
    const Link result = tape->add_nodes(1);
    for (const Weight& weight : weights)
        tape->add_operand(link_at(weight.index), weight.derivative);
    return {value, result};
}

Result<std::vector<double>> Variables::derivatives(const Recording& recording) const {
    if (!recording.tape().holds(first_)) return fail::node_not_indexed("");
    std::vector<double> derivatives(count_);
    for (std::size_t i = 0; i < count_; ++i)
        derivatives[i] = value_of(recording.tape().adjoint(first_ + i));
    return derivatives;
}

Link Variables::link_at(std::size_t index) const {
    ensure(index < count_, "a variable's index lies within its list");
    return first_ + index;
}

}  // namespace dravik
