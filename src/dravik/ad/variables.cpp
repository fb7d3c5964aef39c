/*
 * Gives a list of inputs consecutive nodes on the thread's tape, records each function of them as
 * one node weighted by its derivatives, and reads the inputs' adjoints back by offset from the
 * first node.
 */
#include "dravik/ad/variables.hpp"

#include "dravik/core/fault.hpp"

namespace dravik {
namespace {

constexpr std::size_t usual_weight_count = 8;

}  // namespace

Variables::Variables(std::size_t count) : count_(count) {
    if (auto* const tape = Tape<Real::Value>::current()) first_ = tape->add_nodes(count);
}

Result<std::vector<double>> Variables::derivatives(const Recording& recording) const {
    if (!recording.tape().holds(first_)) return fail::node_not_indexed("");
    std::vector<double> derivatives(count_);
    for (std::size_t i = 0; i < count_; ++i)
        derivatives[i] = value_of(recording.tape().adjoint(first_ + i));
    return derivatives;
}

std::vector<Weight>* Variables::cleared_weights() const {
    // Drops the weights of the previous evaluation, which would otherwise be recorded again with
    // the next one.
    weights_.clear();
    weights_.reserve(usual_weight_count);
    return &weights_;
}

Link Variables::record_weights() const {
    auto* const tape = Tape<Real::Value>::current();
    if (!tape) return Link::None;
    // The node comes before its operands, since `add_operand` is not told which node it feeds.
    const Link result = tape->add_nodes(1);
    for (const Weight& weight : weights_) {
        ensure(weight.index < count_, "a weight belongs to one of the variables");
        tape->add_operand(first_ + weight.index, weight.derivative);
    }
    return result;
}

}  // namespace dravik
