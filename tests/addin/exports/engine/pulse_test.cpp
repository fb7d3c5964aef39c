/*
 * Drives the engine one pulse at a time and reads the JSON replies of its exports to see what it
 * has done. Formulas become jobs as their cells are calculated, a pulse hands jobs to the worker
 * and takes in results, and a later calculation brings the values into the cells. A closed gate
 * holds the single worker, so that the states between these steps stand still long enough to
 * check. The engine's event is shared by all of them, so a test that waits for a new signal first
 * uses up the old ones.
 */
#include <cmath>
#include <future>

#include <gtest/gtest.h>

#include "addin/engine/workers/worker_queue.hpp"
#include "addin/lifecycle/main_thread.hpp"
#include "companion/engine_event.hpp"
#include "tests/addin/engine/toy_market.hpp"
#include "tests/addin/exports/engine/toy_workbook.hpp"
#include "tests/support/results.hpp"

namespace dravik::addin {
namespace {

using nlohmann::json;

/// Pulses by hand, with one worker.
class Pulse : public testing::Test, protected ToyWorkbook {
protected:
    // With one worker, a single closed gate stops the whole pool, and whatever is submitted after
    // it stays queued.
    Pulse() : ToyWorkbook(1) {}

    void check(std::string_view statements) { EXPECT_EQ(run(statements), ""); }

    void recalculate() { must(excel.calculate_without_pulse()); }

    // Each row passes its own number, so that no two of these cells share a job.
    void enter_gates(int count) {
        for (int row = 1; row <= count; ++row)
            must(excel.enter(formatted("A{}", row), formatted("GATE({})", row)));
        recalculate();
    }

    /// The last reply, once the engine no longer asks for another.
    json pulse_while_signalled() {
        json reply = pulse();
        while (take_signal())
            reply = pulse();
        return reply;
    }

    // Sleeps on the engine's event between pulses instead of polling. A failed assertion leaves
    // only this helper, and the calling test goes on.
    void pulse_until_completed(int count) {
        while (pulse()["completed"] < count)
            ASSERT_TRUE(companion::wait_for_engine(vj_engine_event(), std::chrono::seconds(20)));
    }

    // The units go over with their count and unchecked, so that a test can also send text that is
    // not valid UTF-16.
    json submit(std::u16string_view text) const {
        const std::vector<std::uint16_t> units(text.begin(), text.end());
        return parse(vj_engine_submit(units.data(), units.size()));
    }

    // Columns and blocks count from zero, and a block covers 64 rows: A1 to A64 are topic(0, 0),
    // A65 to A128 topic(0, 1).
    std::string topic(int column, int row_block) const {
        return formatted("cells:1:{}:{}:{}", excel.sheet().id, column, row_block);
    }
};

TEST_F(Pulse, CommitsNoMoreThanItsBudgetAndAsksForAnother) {
    ClosedGate gate;
    enter_gates(129);
    // Uses up any signal left by entering the gates, so that the one checked below can only come
    // from the first pulse.
    take_signal();
    const json first = pulse();
    EXPECT_LE(first["submitted"], 128);
    EXPECT_EQ(first["settled"], false);
    EXPECT_TRUE(take_signal());
    EXPECT_EQ(pulse_while_signalled(), json::parse(R"({"changed":[],"pending":129,"pending_delivery":0,"settled":true,)"
                                                   R"("submitted":129,"completed":0,"error":""})"));
    gate.open();
    pulse_until_completed(129);
    // The results are in, but no calculation has fetched them since, so all 129 cells still wait
    // for their value.
    EXPECT_EQ(pulse()["pending_delivery"], 129);

    check("B1 = GATE(#N/A)");
    recalculate();
    // The list stops at 128 although 130 cells are waiting. Its last entry, row 127 counted from
    // zero, is A128.
    const json targets = parse(vj_engine_refresh_targets());
    ASSERT_EQ(targets.size(), 128u);
    EXPECT_EQ(targets[127], (json{{"sheet", excel.sheet().id}, {"row", 127}, {"column", 0}}));

    // This drops the 64 cells A65 to A128, and 129 - 64 = 65 remain. They fill places 0 to 64 of
    // the targets, so B1 now comes at 65.
    companion::send(vj_engine_unsubscribe, topic(0, 1));
    EXPECT_EQ(pulse()["pending_delivery"], 65);
    EXPECT_EQ(parse(vj_engine_refresh_targets()).at(65)["column"], 1);
}

// The companion drops a topic once no cell of Excel's holds it, as after a macro has moved its cells unheard: a
// tracked cell whose formula is still there is another one, and the timer's pass has it calculated, so that it asks
// for its own job.
TEST_F(Pulse, CalculatesAgainTheTrackedCellsOfATopicThatNoCellHolds) {
    enter_gates(3);
    pulse_until_completed(3);
    companion::send(vj_engine_unsubscribe, topic(0, 0));
    // The jobs are gone while the three formulas still stand in their cells, which is the state
    // that the timer's pass has to notice.
    EXPECT_EQ(pulse()["pending"], 0);
    const auto calls = [&] { return metrics()["worksheet_calls"].get<int>(); };
    const int before = calls();
    excel.tick();
    EXPECT_EQ(calls(), before + 3);
    // Once they have asked, nothing more is due.
    excel.tick();
    EXPECT_EQ(calls(), before + 3);
}

TEST_F(Pulse, AFullQueueLeavesAJobPendingWithoutSpinning) {
    check("B1 = CONTEXT(\"c\", 1)\nC1 = EVALUATE(B1)\nexpect C1 = 1");
    ClosedGate gate;
    enter_gates(1);
    pulse_while_signalled();
    gate.await_arrival();
    // One gate is with the worker and as many as the queue has room for are behind it. GATE(1) in
    // A1 keeps the job it already has, so the total submitted is these gates and the one
    // evaluation of C1.
    constexpr int gates = 1 + WorkerQueue::capacity;
    enter_gates(gates);
    EXPECT_EQ(pulse_while_signalled()["submitted"], 1 + gates);

    check("B2 = ADD(B1, 10)");
    recalculate();
    // The new input makes C1's value out of date, but its job finds no room. The helper returning
    // at all shows that the engine does not keep signalling itself while the queue is full.
    const json stalled = pulse_while_signalled();
    EXPECT_EQ(stalled["settled"], false);
    EXPECT_EQ(stalled["pending"], gates + 1);
    EXPECT_EQ(stalled["submitted"], 1 + gates);
    excel.mark_all_dirty();
    recalculate();
    EXPECT_EQ(excel.value("C1"), host::Value(host::CellError::NotAvailable));

    gate.open();
    check("expect C1 = 11");
}

TEST_F(Pulse, ADispatchIsCancelledWithItsLastWaiterAndItsWorkerStillSignals) {
    ClosedGate gate;
    // Equal calls share one dispatch, so clearing A1 leaves it a waiter in A2, and only clearing
    // A2 cancels it.
    check("A1 = GATE(1)\nA2 = GATE(1)\ncalc start");
    pulse_while_signalled();
    gate.await_arrival();
    check("clear A1");
    EXPECT_EQ(metrics()["canceled"], 0);
    check("clear A2");
    EXPECT_EQ(metrics()["canceled"], 1);
    // Uses up the signals of the edits, so that the wait after the gate opens can only be ended by
    // the worker.
    pulse_while_signalled();

    gate.open();
    EXPECT_TRUE(companion::wait_for_engine(vj_engine_event(), std::chrono::seconds(20)));
    EXPECT_EQ(pulse()["completed"], 0);
}

TEST_F(Pulse, AValueIsWithheldFromAChangeUntilItIsConfirmedAndNamedOnlyIfItsCellLacksIt) {
    check("B1 = CONTEXT(\"c\", 1)\nC1 = EVALUATE(B1)\nD1 = GATE(4)\ncalc\nB2 = SETTING(\"s\", 1)");
    recalculate();
    // C1 and D1 were not calculated again and still show their values, so once these are confirmed
    // no topic needs naming.
    EXPECT_EQ(pulse_while_signalled()["changed"], json::array());

    check("B2 = SETTING(\"s\", 2)");
    excel.mark_all_dirty();
    recalculate();
    EXPECT_EQ(excel.value("D1"), host::Value(host::CellError::NotAvailable));
    // Both cells were calculated before the change was confirmed and now show #N/A, so the topics
    // of columns C and D are named.
    EXPECT_EQ(pulse()["changed"], (json{topic(2, 0), topic(3, 0)}));

    // Having waited once in vain, a value is still never shown for a market that has changed.
    check("B1 = CONTEXT(\"c\", 2)");
    excel.mark_all_dirty();
    recalculate();
    EXPECT_EQ(excel.value("C1"), host::Value(host::CellError::NotAvailable));
    // A gate does not depend on the market, so D1 may show its value while C1 may not.
    EXPECT_EQ(excel.value("D1"), host::Value(4.0));
}

TEST_F(Pulse, AJobGoesWhenItsCellCallsWithAnotherFormulaBeforeTheEditIsAnnounced) {
    check("A1 = GATE(1)\nA2 = GATE(2)\ncalc");
    host::Scanner formula("READ(1)");
    // Setting the formula in the calculator itself goes past the announcement of an edit. The
    // engine can learn of it only from A1's next call, which must replace the job of GATE(1) and
    // not add a third.
    excel.workbooks().calculator.set_formula(excel.sheet(), {0, 0}, must(parse_expression(formula, excel.names())));
    check("calc");
    EXPECT_EQ(metrics()["subscriptions"], 2);
}

TEST_F(Pulse, ACellIsServedOnlyWhileItsSubscriptionStands) {
    check("A1 = GATE(1)\ncalc");
    const std::pair<host::Value, host::Value> answers[] = {
        {-1.0, host::CellError::NotAvailable},
        {host::CellError::NotAvailable, host::CellError::NotAvailable},
        {0.0, 1.0},
        {host::CellError::Name, host::CellError::Value},
    };
    for (const auto& answer : answers) {
        // Stands in for the subscription that the cell's call relies on. Only the answer 0 lets
        // the finished value through; -1 and #N/A leave the cell at #N/A, and another error
        // becomes #VALUE!.
        excel.define("VJ._ENGINE.SUBSCRIBE", [&](auto) { return answer.first; });
        excel.mark_all_dirty();
        recalculate();
        EXPECT_EQ(excel.value("A1"), answer.second);
    }
}

TEST_F(Pulse, ASubmissionIsRefusedWithAReason) {
    const auto refusal = [](std::string error) {
        return json{{"job", 0},       {"pending", false}, {"result", ""},
                    {"error", error}, {"total_rows", 0},  {"revision", 0}};
    };
    EXPECT_EQ(parse(vj_engine_submit(nullptr, 0)), refusal("invalid engine request"));
    // With the two braces this is 1,048,577 units, one over the limit. The next request has
    // exactly 1,048,576 and gets as far as the check of its workbook.
    EXPECT_EQ(submit(u"{}" + std::u16string(1'048'575, u' ')), refusal("invalid engine request"));
    EXPECT_EQ(submit(u"{}" + std::u16string(1'048'574, u' ')), refusal("workbook session is closed"));
    EXPECT_EQ(submit(u"\xD800"), refusal("invalid utf-16: lone surrogate found"));
    EXPECT_EQ(submit(u"{"), refusal("EOF while parsing an object at line 1 column 1"));
}

TEST_F(Pulse, OtherThreadsAndBadInputChangeNothing) {
    ClosedGate gate;
    enter_gates(1);
    // The workbook is found although its name is written in other capitals; this job and the
    // cell's make the two subscriptions counted below.
    const json job = submit(uR"({"workbook":"BOOK1"})")["job"];
    const auto is_refused_elsewhere = [&] {
        EXPECT_EQ(excel.exports().take(vj_engine_pulse()),
                  R"({"changed":[],"pending":0,"pending_delivery":0,"settled":false,"submitted":0,"completed":0,)"
                  R"("error":"engine dispatch requires Excel's main thread"})");
        EXPECT_EQ(vj_engine_attach(1), 0);
        EXPECT_EQ(submit(u"{}")["error"], "submit on Excel's main thread");
        EXPECT_EQ(parse(vj_engine_take(job))["error"], "read results on Excel's main thread");
        EXPECT_EQ(parse(vj_engine_refresh_targets()), json::array());
        EXPECT_EQ(metrics()["worksheet_calls"], 0);
        EXPECT_NE(vj_engine_event(), nullptr);
        vj_engine_cancel(job);
        vj_engine_record_delivery(100);
        companion::send(vj_engine_unsubscribe, topic(0, 0));
    };
    // The get() waits for the other thread, so that its calls are over before the main thread goes
    // on.
    std::async(std::launch::async, is_refused_elsewhere).get();

    vj_engine_unsubscribe(nullptr, 5);
    // The text comes to 32,768 characters. Although it begins with the topic of A1, it must not
    // end that cell's subscription.
    companion::send(vj_engine_unsubscribe, topic(0, 0) + ":" + std::string(32'767 - topic(0, 0).size(), 'x'));
    vj_engine_free(nullptr);
    // Only 5 and 3 count, which gives 2 passes, 8 ms in all and 5 at most. The 100 sent from the
    // other thread is left out as well.
    for (const double milliseconds : {5.0, 3.0, std::nan(""), HUGE_VAL})
        vj_engine_record_delivery(milliseconds);
    pulse();
    const json after = metrics();
    EXPECT_EQ(after["subscriptions"], 2);
    EXPECT_EQ(after["worksheet_calls"], 1);
    EXPECT_EQ((json{after["delivery_passes"], after["delivery_ms"], after["max_delivery_ms"]}), (json{2, 8.0, 5.0}));
    EXPECT_EQ(vj_engine_attach(2), 0);

    excel.unload();
    // Once the add-in is unloaded, the main thread gets the same refusals as any other.
    is_refused_elsewhere();
    must(excel.load(host::Library::this_program()));
    check("A1 = VJ.ENGINE.PROBE(0, 1)\nexpect A1 = 42");
    // Job numbers go on rising across a reload, so a number kept from before cannot name a new
    // job.
    EXPECT_GT(submit(uR"({"workbook":"Book1"})")["job"], job.get<int>() + 2);
}

}  // namespace
}  // namespace dravik::addin
