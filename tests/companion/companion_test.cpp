/*
 * Runs a Companion between a scripted engine and a spreadsheet that notes down each request. Every
 * pulse takes the next reply from the front of a shared queue, and the notes show in what order
 * recalculations, refreshes and idling followed. The spreadsheet has time left only while replies
 * remain, so the script also sets the deadline. Replies must be loaded before the companion is
 * asked to come to rest.
 */
#include "companion/companion.hpp"

#include <deque>

#include <gtest/gtest.h>

#include "addin/platform/auto_reset_event.hpp"

namespace dravik::companion {
namespace {

// The defaults describe an engine with nothing left to do. The changed topics go into a JSON array
// as they stand, so they need their own quotes and commas.
struct Reply {
    std::string changed;
    int pending = 0;
    int pending_delivery = 0;
    int running = 0;
    bool settled = true;
};

// An engine that gives set replies to its pulses.
std::deque<Reply> replies;
int running = 0;
const addin::AutoResetEvent event = addin::AutoResetEvent::create().value();

// The static string owns the text until the next answer overwrites it, which is why
// vj_browser_free has nothing to free.
char* answer(std::string json) {
    static std::string text;
    text = std::move(json);
    return text.data();
}

char* pulse() {
    // at() throws if there are more pulses than replies.
    const Reply reply = replies.at(0);
    replies.pop_front();
    running = reply.running;
    event.signal();
    return answer(formatted(R"({{"changed":[{}],"pending":{},"pending_delivery":{},"settled":{},"error":""}})",
                            reply.changed, reply.pending, reply.pending_delivery, reply.settled));
}

// The metrics follow the last pulse: with 2 completed and 1 canceled, 3 + running submitted leaves
// just the running ones unfinished.
const Exports engine{
    .vj_engine_api_version = [] { return 1; },
    .vj_engine_attach = [](int enable) { return enable; },
    .vj_engine_event = [] { return event.handle(); },
    .vj_engine_pulse = pulse,
    .vj_engine_refresh_targets = [] { return answer(R"([{"sheet":1,"row":7,"column":0}])"); },
    .vj_engine_record_delivery = [](double) {},
    .vj_engine_metrics =
        [] { return answer(formatted(R"({{"submitted":{},"completed":2,"canceled":1}})", 3 + running)); },
    .vj_browser_free = [](char*) {},
};

struct NotingSpreadsheet final : Spreadsheet {
    bool recalculate() override {
        notes += "calc ";
        return true;
    }
    // Returning false tells the companion that no cell holds the topic.
    bool refresh_topic(const std::string& topic) override {
        notes += topic + ' ';
        return topic != "gone";
    }
    void refresh_cell(std::uint64_t, std::int32_t row, std::int32_t) override { notes += formatted("row{} ", row); }
    std::vector<std::string> take_abandoned_topics() override { return {}; }
    bool has_time_left() override { return !replies.empty(); }
    void idle() override { notes += "idle "; }

    std::string notes;
};

std::string course_of(std::deque<Reply> pulses) {
    replies = std::move(pulses);
    NotingSpreadsheet spreadsheet;
    const Result<> rest = Companion::attach(engine, spreadsheet)->come_to_rest();
    EXPECT_TRUE(replies.empty());
    return spreadsheet.notes.append(rest ? "at rest" : rest.error().message());
}

TEST(Companion, DeliversWhenTheEngineHasSettledAndTheWorkersHaveFinished) {
    // Topics are held back while the engine is unsettled or a worker runs. "b" changes twice but
    // is refreshed once, in the third pulse. The last reply still has one pending, yet with no
    // worker running that does not prevent rest.
    EXPECT_EQ(course_of({{.changed = R"("b")", .settled = false},
                         {.changed = R"("a")", .pending = 2, .running = 1},
                         {.changed = R"("b")", .pending = 1, .pending_delivery = 2},
                         {.pending = 1}}),
              "calc a b calc at rest");
    EXPECT_EQ(course_of({{.pending = 1, .running = 1}}), "calc the time ran out");
}

TEST(Companion, CountsTheRefreshesOfTopicsThatCellsHold) {
    // Each call to come_to_rest uses two replies, one with changes and a quiet one.
    replies = {{.changed = R"("a", "gone")"}, {}, {.changed = R"("a", "gone")"}, {}};
    NotingSpreadsheet spreadsheet;
    const auto companion = Companion::attach(engine, spreadsheet);
    ASSERT_TRUE(companion->come_to_rest());
    ASSERT_TRUE(companion->come_to_rest());
    EXPECT_EQ(companion->counter_of("a"), 2);
    EXPECT_EQ(companion->counter_of("gone"), 0);
}

TEST(Companion, RefreshesTargetsOnlyWhileThatMakesProgress) {
    // The held results fall from 2 to 1 to 0, so each refresh is followed by another attempt.
    EXPECT_EQ(course_of({{.pending_delivery = 2}, {.pending_delivery = 1}, {}}), "calc row7 calc row7 calc at rest");
    // Excel is idle once refreshing makes no progress, and its timer's pass may let the results go; if not, they are
    // stuck.
    EXPECT_EQ(course_of({{.pending_delivery = 2}, {.pending_delivery = 2}, {}}), "calc row7 calc idle calc at rest");
    // The second 2 shows no progress and leads to idling, the third earns one more refresh, and
    // the fourth ends in the error.
    EXPECT_EQ(
        course_of({{.pending_delivery = 2}, {.pending_delivery = 2}, {.pending_delivery = 2}, {.pending_delivery = 2}}),
        "calc row7 calc idle calc row7 calc the engine holds 2 results that no cell takes");
}

}  // namespace
}  // namespace dravik::companion
