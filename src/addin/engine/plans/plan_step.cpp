#include "addin/engine/plans/plan_step.hpp"

#include <utility>

namespace dravik::addin {
namespace {

struct OwnedStep : PlanStep {
    OwnedStep* next_to_delete = nullptr;
};

/// The steps whose last owner was a step that is being deleted wait here until that has returned.
void delete_in_turn(OwnedStep* step) noexcept {
    static constinit thread_local OwnedStep** waiting = nullptr;
    if (waiting) {
        step->next_to_delete = std::exchange(*waiting, step);
        return;
    }
    waiting = &step;
    while (step)
        delete std::exchange(step, step->next_to_delete);
    waiting = nullptr;
}

}  // namespace

SharedStep share(PlanStep step) {
    return std::shared_ptr<OwnedStep>(new OwnedStep{std::move(step)}, delete_in_turn);
}

}  // namespace dravik::addin
