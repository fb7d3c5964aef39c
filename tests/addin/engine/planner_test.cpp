/*
 * Checks how the planner turns a request into a commit with prerequisites and a routing key, or
 * refuses it, and how a worker then builds what the commit lists. The fixture's define() enters a
 * definition as though a cell had produced it, commit() plans a toy_read of a handle, and run()
 * gives the resulting prerequisites to the worker. The worker keeps its objects between runs, so
 * the counts of built objects depend on what ran earlier in the same test.
 */
#include "addin/engine/plans/planner.hpp"

#include <gtest/gtest.h>

#include "addin/engine/workers/worker.hpp"
#include "tests/addin/engine/toy_market.hpp"
#include "tests/support/results.hpp"

namespace dravik::addin {
namespace {

class Plans : public testing::Test {
protected:
    /// From the cell in the row of its serial.
    std::string define(std::string_view name, std::string_view native, std::vector<EngineValue> arguments) {
        // Handles follow from the name alone, so a test can refer to VJObject:Note:low:1 before
        // low is defined.
        const std::string handle = formatted("VJObject:Note:{}:1", name);
        // run() draws on the same counter, so rows stay consecutive only while nothing is run
        // between two definitions.
        const CellId cell{1, ++serial_, 0};
        definitions.define(handle, EngineRequest::make(native, std::move(arguments), {1, cell}), serial_);
        // The planner remembers plans, so a changed definition or a newly recorded failure could
        // go unseen without this.
        planner.forget_plans();
        return handle;
    }

    Result<Commit, std::string> commit(const std::string& handle) { return planner.commit(*reading(handle)); }

    EngineResult run(const std::string& handle) {
        return worker.run({.dispatch = static_cast<std::uint64_t>(++serial_),
                           .request = reading(handle),
                           .prerequisites = must(commit(handle)).prerequisites,
                           .cancel = cancel});
    }

    double read(const std::string& handle) { return *must(*run(handle).outcome).number(); }

    EngineObjects engine_objects;
    DefinitionTable definitions{engine_objects};
    CellFailures failures;
    CircularInputGuard circular_inputs;
    Planner planner{definitions, engine_objects, failures, circular_inputs};
    Natives natives = toy_natives();
    Worker worker{natives};
    std::shared_ptr<CancelFlag> cancel = std::make_shared<CancelFlag>();

private:
    static SharedRequest reading(const std::string& handle) { return EngineRequest::make("toy_read", {handle}, {1}); }

    std::int32_t serial_ = 0;
};

TEST_F(Plans, AnInputMetBeforeItsContextIsNoCycleButAnInputBuiltOnItsContextIs) {
    const auto context = define("c", "vj_context_new", {"c", 1.0});
    const auto input = define("i", "vj_context_add_toy", {context, 20.0, {}});
    EXPECT_EQ(read(input), 20);
    EXPECT_EQ(must(commit(input)).routing_key, must(commit(context)).routing_key);

    // Closes a loop: the context takes in its input j, j is built on basket b, and b reads the
    // context. Input i merely names its context, which is no loop.
    define("j", "vj_context_add_toy", {context, 1.0, define("b", "toy_basket", {"b", context})});
    EXPECT_EQ(commit(context).error(), "cyclic market dependency at CellId { sheet: 1, row: 1, column: 0 }");
}

TEST_F(Plans, AMissingDefinitionOrAFailedCellAnywhereBelowRefusesTheCommit) {
    const auto top = define("top", "toy_basket", {"top", "VJObject:Note:low:1"});
    EXPECT_EQ(commit(top).error(), "definition is unavailable or its source cell failed: VJObject:Note:low:1");

    const auto low = define("low", "toy_setting", {"low", 5.0});
    EXPECT_EQ(read(top), 5);
    // Row 2 is the cell of low, the second definition made. The error reaches top although its own
    // cell has not failed.
    failures.record(1, {1, 2, 0}, "broken");
    planner.forget_plans();
    EXPECT_EQ(commit(top).error(), "CellId { sheet: 1, row: 2, column: 0 }: broken");

    // Another cell that produces the same object keeps it usable.
    definitions.add_producer(*definitions.find(low), {1, 9, 9});
    // Takes the failed cell away from low's producers, leaving {1, 9, 9} to keep the definition
    // alive.
    definitions.forget_cell({1, 2, 0});
    planner.forget_plans();
    EXPECT_EQ(read(top), 5);
}

TEST_F(Plans, AWorkerBuildsAnObjectOnceUnlessItHasBeenReplacedMeanwhile) {
    const auto first = define("first", "toy_setting", {"same name", 1.0});
    const auto second = define("second", "toy_setting", {"same name", 2.0});
    // Two natives are the setting and the read itself. The next run finds the setting in place and
    // makes just the read.
    EXPECT_EQ(run(first).built.natives, 2u);
    EXPECT_EQ(run(first).built.natives, 1u);
    // Both definitions store under the same name inside the worker, so building the second
    // displaces the first, which must be built again to answer 1 and not 2.
    EXPECT_EQ(read(second), 2);
    EXPECT_EQ(read(first), 1);

    // A context keeps its handle, so there the handle alone would not tell.
    const auto old_context = define("old", "vj_context_new", {"c", 10.0});
    EXPECT_EQ(run(old_context).built.contexts, 1u);
    EXPECT_EQ(run(old_context).built.contexts, 0u);
    EXPECT_EQ(read(define("new", "vj_context_new", {"c", 20.0})), 20);
    EXPECT_EQ(read(old_context), 10);

    worker.release_workbook(1);
    EXPECT_EQ(run(first).built.natives, 2u);
}

TEST_F(Plans, AWorkerAnswersTheFirstFailureAndSurvivesAFault) {
    EXPECT_EQ(run(define("u", "unheard_of", {})).outcome->error(), "unknown engine function");
    EXPECT_EQ(run(define("n", "toy_setting", {"n", "text"})).outcome->error(), "invalid engine inputs");
    // A thrown fault leaves no outcome at all, unlike a refusal, which is an outcome that holds an
    // error.
    EXPECT_FALSE(run(define("f", "toy_fault", {})).outcome);
    const auto sound = define("s", "toy_setting", {"s", 3.0});
    EXPECT_EQ(read(sound), 3);
    *cancel = true;
    EXPECT_EQ(run(sound).outcome->error(), "canceled");
}

TEST_F(Plans, AChainOfAnyLengthIsWalkedBuiltAndFreedWithoutRecursion) {
    // Link 0 holds 7 and each basket above copies the value below it, so 7 must come through
    // 40,000 objects. One stack frame per link could exhaust the stack.
    std::string top = define("0", "toy_setting", {"0", 7.0});
    for (int link = 1; link < 40'000; ++link)
        top = define(std::to_string(link), "toy_basket", {std::to_string(link), top});
    EXPECT_EQ(read(top), 7);

    // Held while the definitions are erased, so that the chain's last owner is this local and the
    // whole chain is freed when it goes out of scope.
    const Commit last_owner = must(commit(top));
    definitions.erase_if([](const Definition&) { return true; });
}

}  // namespace
}  // namespace dravik::addin
