/*
 * Checks the engine's records: browser queries, result pages, request digests, cell topics and job
 * keys, the result cache, and the tables of objects, definitions and jobs. The parsing, paging and
 * digest tests compare an input with its expected form. The table tests build around an
 * EngineObjects, which counts the uses of object handles. Several of them take an object into use,
 * erase the definitions or jobs that refer to it, and call drop_unused to see whether the uses
 * were given back, since one use left over would keep the object alive.
 */
#include <set>
#include <tuple>

#include <gtest/gtest.h>

#include "addin/engine/browser_query.hpp"
#include "addin/engine/engine_request.hpp"
#include "addin/engine/jobs/job_key.hpp"
#include "addin/engine/jobs/job_table.hpp"
#include "addin/engine/jobs/result_cache.hpp"
#include "addin/engine/plans/definition_table.hpp"
#include "addin/engine/plans/engine_objects.hpp"
#include "addin/engine/result_page.hpp"
#include "addin/engine/sip_hash.hpp"
#include "addin/registry/engine_handle.hpp"
#include "tests/addin/xl/values.hpp"
#include "tests/support/results.hpp"

namespace dravik::addin {
namespace {

using Texts = std::vector<std::string>;

TEST(BrowserQuery, ReadsAnObjectOrAnArrayWithEveryMemberOptional) {
    // A null value counts as not given, while 0 is a value like another.
    EXPECT_FALSE(must(BrowserQuery::parse(R"({"anchor_value":null})")).has_position_terms());
    EXPECT_TRUE(must(BrowserQuery::parse(R"({"anchor_value":0})")).has_position_terms());
    // In the array form members are told by position, so the second element is the handle.
    EXPECT_EQ(must(BrowserQuery::parse(R"(["Book1","h"])")).handle, "h");
    EXPECT_EQ(must(BrowserQuery::parse(R"({"request":"FairRate","target":2})")).request_name(), "FairRate(2)");
    EXPECT_EQ(must(BrowserQuery::parse(R"({"request":"fairrate"})")).request_name(), "fairrate");

    // 4294967296 is 2^32, one more than a u32 can hold. The array at the end has 13 elements, more
    // than the members it could fill, so the surplus is refused and not ignored.
    const std::pair<std::string, std::string> refusals[] = {
        {R"({"target":4294967296})", "invalid value: integer `4294967296`, expected u32"},
        {R"({"workbook":null})", "invalid type: null, expected a string"},
        {R"({"views":""})", "unknown field `views`, expected one of `workbook`, `handle`, `view`, `curve`, `context`"},
        {R"({"view":"","view":""})", "duplicate field `view`"},
        {R"("text")", R"(invalid type: string "text", expected struct BrowserQuery)"},
        {R"(["","","","","","","",0,"","","",null,0])", "trailing characters"},
    };
    // Only the beginning of the message is compared, so an expected text may stop before the
    // details at its end. An actual message shorter than the expected one still fails.
    for (const auto& [text, message] : refusals)
        EXPECT_EQ(BrowserQuery::parse(text).error().substr(0, message.size()), message);
}

TEST(ResultPage, CutsATableBelowItsHeader) {
    // The first row is the header, so the table has two result rows and offset 1 leaves the row
    // with true. Column 1 is still numeric though that row holds the text b there: the 0.5 is in
    // the row cut off, so the columns are judged on more than the page shown.
    const EngineValue table = range_of({{"Date", "Amount"}, {"a", 0.5}, {true, "b"}});
    EXPECT_EQ(json::to_text(build_result_page(table, 1, 10).view),
              R"({"title":"Pricing results","message":"","curves":[],"columns":["Date","Amount"],)"
              R"("rows":[["true","b"]],"numeric_columns":[1],"parameters":[],"error":""})");
    EXPECT_EQ(build_result_page(table, 0, 1).view.rows, (std::vector<Texts>{{"a", "0.5"}}));
    // An offset of UINT64_MAX plus a page of 256 would wrap round to a small number if simply
    // added. The page must be empty while the total still tells the 2 rows there are.
    const ResultPage beyond = build_result_page(table, UINT64_MAX, 256);
    EXPECT_TRUE(beyond.view.rows.empty());
    EXPECT_EQ(beyond.total_rows, 2u);
}

TEST(ResultPage, CutsAViewWithItsParametersAndRefusesWhatIsNoResult) {
    // Parameters run parallel to the rows, with one list for each, so a page has to cut both at
    // the same places. Offset 1 with one row keeps the second list alone.
    const EngineValue view = std::make_shared<const BrowserView>(
        BrowserView{.rows = {{"1"}, {"2"}, {"3"}}, .parameters = {{}, {{"a", "b"}, {"c", "1", true}}, {}}});
    EXPECT_EQ(json::to_text(build_result_page(view, 1, 1).view),
              R"({"title":"","message":"","curves":[],"columns":[],"rows":[["2"]],"parameters":)"
              R"([[{"label":"a","value":"b"},{"label":"c","value":"1","numeric":true}]],"error":""})");
    EXPECT_EQ(build_result_page(view, UINT64_MAX, 1).total_rows, 3u);
    // A single value becomes a table of one cell, and a tiny number is written out in decimals
    // instead of with an exponent.
    EXPECT_EQ(build_result_page(1e-7, 0, 1).view.rows, std::vector<Texts>{{"0.0000001"}});
    EXPECT_EQ(build_result_page(value_error, 0, 1).view.error, "The requested result is unavailable.");
}

TEST(EngineRequest, AnEvaluationIsTheSameWithItsDefaultsSpeltOut) {
    const auto digest = [](std::vector<EngineValue> arguments, WorkbookId workbook = 1) {
        return EngineRequest::make("vj_evaluate", std::move(arguments), {workbook})->digest;
    };
    const std::vector<EngineValue> brief{"c", "t", omitted, omitted, omitted, omitted, omitted};
    // Text, an empty cell and booleans can each spell out a default, so omitted arguments have to
    // be brought to the same form before hashing. Otherwise one evaluation would be known under
    // two digests.
    EXPECT_EQ(digest({"c", "t", "Value", "", empty_cell, false, true}), digest(brief));
    // The last argument defaults to true, so giving false asks for another evaluation. The
    // workbook counts too, even with equal arguments.
    EXPECT_NE(digest({"c", "t", "", omitted, omitted, omitted, false}), digest(brief));
    EXPECT_NE(digest(brief, 2), digest(brief));
}

TEST(EngineRequest, TellsApartArgumentsThatLookAlike) {
    // Neighbouring lists differ in one respect, such as order, type, shape or where an array ends.
    // The last two hold the same numbers, but 2.0 is inside the array in one and an argument after
    // it in the other, so a digest of the plain sequence of values would confuse them.
    const std::vector<EngineValue> lists[] = {
        {1.0, 2.0},
        {2.0, 1.0},
        {"1", 2.0},
        {true, 2.0},
        {false, 2.0},
        {omitted, 2.0},
        {empty_cell, 2.0},
        {"", 2.0},
        {EngineValue::Error{xlerrNA}, 2.0},
        {EngineValue::Array{1, 2, {1.0, 2.0}}},
        {EngineValue::Array{2, 1, {1.0, 2.0}}},
        {EngineValue::Array{3, 1, {1.0, 2.0}}},
        {EngineValue::Array{3, 1, {1.0, 2.0, 3.0}}},
        {EngineValue::Array{1'048'576, 1, {1.0, 2.0}}},
        {EngineValue::Array{1'048'576, 1, {1.0}}, 2.0},
    };
    // A set drops repeats, so its size equals the number of lists only if no two digests agree.
    std::set<std::uint64_t> digests;
    for (const auto& arguments : lists)
        digests.insert(EngineRequest::make("f", arguments, {})->digest);
    EXPECT_EQ(digests.size(), std::size(lists));

    // An array's empty cells at its end are one form however they were given.
    const auto digest_of = [](EngineValue::Array array) { return EngineRequest::make("f", {array}, {})->digest; };
    // Cells that an array does not list count as empty, so {1, 2} in three rows equals {1, 2,
    // empty}. The row count still matters, as the two-row and three-row arrays above must differ.
    EXPECT_EQ(digest_of({3, 1, {1.0, 2.0, empty_cell}}), digest_of({3, 1, {1.0, 2.0}}));
}

// Fixed values are needed here: tests that compare digests only with one another would still pass
// if the hash itself changed.
TEST(SipHash, AgreesWithAnotherImplementation) {
    // hash() of these bytes in CPython 3.11 under PYTHONHASHSEED=0.
    EXPECT_EQ(SipHash().add("abc").value(), 0xEF09E0F4895A251Du);
    EXPECT_EQ(SipHash().add("vj_evaluate").add(7).value(), 0xA9643EFF85D2C560u);
    EXPECT_EQ(SipHash().add("abc").add("VJEngine:SwapTrade:1:15").add("").value(), 0x9C84D137B28841D2u);
}

TEST(CellTopic, CoversSixtyFourRowsAndIsReadOnlyFromFourNumbers) {
    // The topic names workbook, sheet and column, then the row divided by 64. Row 63 gives block 0
    // and row 64 gives block 1.
    const auto topic_of_row = [](std::int32_t row) { return CellTopic::of(JobKey::of_cell({3, {5, row, 2}}, "f")); };
    EXPECT_EQ(to_string(topic_of_row(63)), "cells:3:5:2:0");
    // A plus sign and a trailing piece that is no number are tolerated, so different texts can
    // name one topic.
    for (const char* text : {"cells:3:5:2:1", "cells:+3:5:2:1", "cells:3:5:2:1:x"})
        EXPECT_EQ(CellTopic::parse(text), topic_of_row(64)) << text;
    // What counts is exactly four numbers, so a fifth number is refused where a trailing x was
    // not. 4294967297 is 2^32 + 1 and would pass for block 1 if it were cut to 32 bits.
    for (const char* text : {"cells:3:5:2", "cells:3:5:x:1", "cells:3:5:2:1:1", "cells:3:5:2:4294967297", "cells:", ""})
        EXPECT_EQ(CellTopic::parse(text), std::nullopt) << text;

    // The text puts the row before the column and the function before the site's last number.
    EXPECT_EQ(JobKey::parse("3:5:70:2:f:1"), JobKey::of_cell({3, {5, 70, 2}, 1}, "f"));
    EXPECT_EQ(JobKey::parse("ribbon:9"), JobKey::of_companion(9));
    EXPECT_EQ(JobKey::parse(""), std::nullopt);
}

TEST(ResultCache, ForgetsItsOldestValueFirst) {
    ResultCache cache;
    // Counting up to and including the capacity inserts one value too many, which pushes out hash
    // 0 and nothing else.
    for (std::uint64_t hash = 0; hash <= ResultCache::capacity; ++hash)
        cache.insert(hash, 1, 1.0);
    EXPECT_EQ(cache.find(0), nullptr);
    EXPECT_NE(cache.find(1), nullptr);
}

TEST(ResultCache, ForgetsOnlyTheValuesOfAClosedWorkbook) {
    ResultCache cache;
    cache.insert(10, 1, 1.0);
    cache.insert(20, 2, 2.0);
    // Workbook 1 has a value on either side of workbook 2's, so the release must take entries out
    // of the middle and not just from one end.
    cache.insert(30, 1, 3.0);
    cache.release_workbook(1);
    EXPECT_EQ(cache.find(10), nullptr);
    EXPECT_EQ(cache.find(30), nullptr);
    // An assertion and not an expectation, because the next check dereferences the result.
    ASSERT_NE(cache.find(20), nullptr);
    EXPECT_EQ(*cache.find(20), EngineValue(2.0));
}

// A closed workbook's objects go with it, and its jobs let go of them afterwards, while what its objects used of
// another workbook's is given back: that one falls out of use once its own job lets go of it too.
TEST(EngineObjects, GoWithTheirWorkbookAndGiveBackWhatTheyUsedOfAnother) {
    EngineObjects objects;
    const auto handle = [](WorkbookId workbook, std::uint64_t dispatch) {
        return to_string(EngineHandle{"Note", workbook, dispatch});
    };
    const auto add = [&](WorkbookId workbook, std::uint64_t dispatch, std::vector<EngineValue> arguments) {
        const CallSite site{workbook, {1, static_cast<std::int32_t>(dispatch), 0}};
        objects.add(
            {{handle(workbook, dispatch), EngineRequest::make("toy_note", std::move(arguments), site), dispatch},
             0,
             nullptr});
    };
    const Texts other{handle(2, 10)};
    // The same handle twice means two uses, as when a job names an object in two arguments.
    // Retaining and releasing take the same list so that the counts meet.
    const Texts own{handle(1, 20), handle(1, 20)};
    add(2, 10, {});
    // The object used has to be there first, as workbook 2's object is an argument of this one.
    add(1, 20, {other.front()});
    // Jobs of each workbook hold its own object.
    objects.retain(other);
    objects.retain(own);
    // Answers whether anything was dropped, so a false result shows that some use still holds the
    // object.
    const auto dropped = [&] { return objects.drop_unused([](const EngineObject&) {}); };

    EXPECT_EQ(objects.release_workbook(1).objects.size(), 1U);
    // Workbook 1's object is already gone when its job lets go, so releasing an unknown handle
    // must leave the rest untouched.
    objects.release(own);
    EXPECT_EQ(objects.size(), 1U);
    // One use is left, that of workbook 2's own job. The use by workbook 1's object went with it.
    EXPECT_FALSE(dropped());
    objects.release(other);
    EXPECT_TRUE(dropped());
    EXPECT_EQ(objects.size(), 0U);
}

// A closed workbook's definitions leave the indexes with it, whether they were few or most of all, and what they used
// of another workbook's object is given back.
TEST(DefinitionTable, TheDefinitionsOfAClosedWorkbookLeaveItsIndexes) {
    for (const int closing_definitions : {1, 6}) {
        SCOPED_TRACE(closing_definitions);
        EngineObjects objects;
        DefinitionTable definitions(objects);
        const std::string other_object = to_string(EngineHandle{"Note", 2, 10});
        const CallSite source{.workbook = 2, .cell = {.sheet = 2, .row = 1, .column = 0}};
        objects.add({{other_object, EngineRequest::make("toy_note", {}, source), 10}, 0, nullptr});
        // Stands for a use by workbook 2 itself, which has to outlast the closing of workbook 1
        // and is released at the end.
        objects.retain(Texts{other_object});
        const auto define = [&](WorkbookId workbook, std::int32_t row, std::string_view native,
                                std::vector<EngineValue> arguments) {
            const CallSite site{.workbook = workbook, .cell = {.sheet = workbook, .row = row, .column = 0}};
            const std::string handle = formatted("{}:{}", workbook, row);
            // The dispatch number joins workbook and row, so workbook 2 row 3 becomes 203 and no
            // two definitions share one.
            definitions.define(handle, EngineRequest::make(native, std::move(arguments), site),
                               100U * workbook + static_cast<std::uint64_t>(row));
            return handle;
        };
        const std::string kept_context = define(2, 2, "vj_context_new", {"k"});
        const std::string kept_input = define(2, 3, "vj_context_add_curve", {kept_context});
        const std::string closing_context = define(1, 1, "vj_context_new", {"c"});
        // Row 1 is the context, so the inputs start at row 2. A count of 1 adds none, and a count
        // of 6 adds five that use the other workbook's object.
        for (std::int32_t row = 2; row <= closing_definitions; ++row)
            define(1, row, "vj_context_add_curve", {closing_context, other_object});
        // Gives a kept definition a second producer on a sheet of the closing workbook, so that
        // cell must survive in the index of producers.
        if (Definition* kept = definitions.find(kept_input)) definitions.add_producer(*kept, {1, 9, 0});

        const DefinitionTable::Released released = definitions.release_workbook(1);
        EXPECT_EQ(released.definitions.size(), static_cast<std::size_t>(closing_definitions));
        EXPECT_EQ(definitions.size(), 2U);
        EXPECT_EQ(definitions.find(closing_context), nullptr);
        EXPECT_TRUE(definitions.inputs_of(closing_context).empty());
        // Asserted because front() on an empty list would be undefined.
        ASSERT_EQ(definitions.inputs_of(kept_context).size(), 1U);
        EXPECT_EQ(definitions.inputs_of(kept_context).front()->handle, kept_input);
        EXPECT_FALSE(definitions.produces({1, 1, 0}));
        EXPECT_FALSE(definitions.produces({1, 2, 0}));
        // A closing cell that produced the other workbook's definition too still does.
        EXPECT_TRUE(definitions.produces({1, 9, 0}));
        EXPECT_TRUE(definitions.produces({2, 3, 0}));
        // The other workbook's object falls out of use once its own last use goes.
        objects.release(Texts{other_object});
        EXPECT_TRUE(objects.drop_unused([](const EngineObject&) {}));
    }
}

// A job let go of may be destroyed long after, when the jobs beside it in the commit queue are gone.
TEST(JobTable, AJobLetGoOfLeavesTheCommitQueueAtOnce) {
    EngineObjects objects;
    JobTable jobs(objects);
    const auto insert = [&](std::int32_t row) -> BridgeJob& {
        const CallSite site{.workbook = 1, .cell = {.sheet = 1, .row = row, .column = 0}};
        return jobs.insert(JobKey::of_cell(site, "vj_probe"), EngineRequest::make("vj_probe", {1.0}, site), 10U + row);
    };
    BridgeJob& first = insert(1);
    BridgeJob& second = insert(2);
    ASSERT_EQ(jobs.commit_queue().next(), &first);
    // The erased job lives on in this value, outside the table, while its neighbour is erased and
    // destroyed.
    JobTable::Erased kept = jobs.erase(first);
    EXPECT_EQ(jobs.commit_queue().next(), &second);
    // Assigning to std::ignore keeps nothing, so the second job is destroyed at the end of this
    // statement.
    std::ignore = jobs.erase(second);
    EXPECT_EQ(jobs.commit_queue().next(), nullptr);
    EXPECT_EQ(jobs.size(), 0U);
    // Destroys the first job last. If it were still linked into the queue, unlinking it now would
    // touch the neighbour's freed memory.
    kept = {};
}

// A closing workbook's jobs leave together, whether few or most of all: the counts, the commit queue and the readers'
// index keep only the others', and what they used of another workbook's object is given back, so that it falls out of
// use with its own last job.
TEST(JobTable, TheJobsOfAClosingWorkbookLeaveTogether) {
    for (const auto& [closing_jobs, other_jobs] : {std::pair{6, 1}, std::pair{1, 6}}) {
        SCOPED_TRACE(closing_jobs);
        EngineObjects objects;
        JobTable jobs(objects);
        const CallSite source{.workbook = 2, .cell = {.sheet = 2, .row = 1, .column = 0}};
        const std::string object = to_string(EngineHandle{"Note", 2, 10});
        objects.add({{object, EngineRequest::make("toy_note", {}, source), 10}, 0, nullptr});
        const auto insert = [&](WorkbookId workbook, std::int32_t row) -> BridgeJob& {
            const CallSite site{.workbook = workbook, .cell = {.sheet = workbook, .row = row, .column = 0}};
            // The object is an argument of the job, which makes the job one of its users and a
            // reader of the cell it came from.
            BridgeJob& job = jobs.insert(JobKey::of_cell(site, "vj_probe"),
                                         EngineRequest::make("vj_probe", {object}, site), 100U * workbook + row);
            jobs.set_outcome(job, Outcome{EngineValue(1.0), ""});
            return job;
        };
        for (std::int32_t row = 1; row <= closing_jobs; ++row)
            insert(1, row);
        // Starts at row 2 because row 1 of sheet 2 is the cell that produced the object.
        BridgeJob& first_kept = insert(2, 2);
        // One job is in place already, so this adds one fewer than other_jobs: none for 1, and
        // rows 3 to 7 for 6.
        for (std::int32_t row = 3; row <= other_jobs + 1; ++row)
            insert(2, row);

        // Rows 3 to 6 of each workbook have had their outcomes delivered.
        for (std::int32_t row = 3; row <= 6; ++row)
            for (const WorkbookId workbook : {WorkbookId{1}, WorkbookId{2}})
                if (BridgeJob* job = jobs.find(JobKey::of_cell({workbook, {workbook, row, 0}}, "vj_probe")))
                    jobs.set_delivered(*job, true);

        JobTable::Released released;
        jobs.erase_all(jobs.of_workbook(1), 1, released);
        EXPECT_EQ(released.job_count(), static_cast<std::size_t>(closing_jobs));
        EXPECT_EQ(jobs.size(), static_cast<std::size_t>(other_jobs));
        EXPECT_EQ(jobs.count_without_outcome(), 0U);
        // Of the kept jobs, rows 2 and 7 were not delivered. With one job there is only row 2,
        // hence the smaller of other_jobs and 2.
        EXPECT_EQ(jobs.count_undelivered(), std::min(other_jobs, 2) * 1U);
        EXPECT_EQ(jobs.commit_queue().next(), &first_kept);
        for (const CellId& cell : jobs.undelivered_cells(100))
            EXPECT_EQ(cell.sheet, 2);
        // Only the jobs kept are reached through the object's cell.
        jobs.mark_readers_undelivered(source.cell);
        EXPECT_EQ(jobs.count_undelivered(), static_cast<std::size_t>(other_jobs));
        // The released jobs must still show rows 3 and up as delivered. A job left in the readers'
        // index would have been marked undelivered just now.
        for (const JobTable::Erased& job : released.erased)
            EXPECT_EQ(job.mapped().is_delivered(), job.mapped().key().row >= 3);
        for (const auto& [key, job] : released.jobs)
            EXPECT_EQ(job.is_delivered(), key.row >= 3);
        released = {};

        // Takes the first job afresh on each pass, as erasing it invalidates the place it had in
        // the map.
        while (!jobs.all().empty())
            std::ignore = jobs.erase(*jobs.find(jobs.all().begin()->first));
        EXPECT_TRUE(objects.drop_unused([](const EngineObject&) {}));
        EXPECT_EQ(objects.size(), 0U);
    }
}

// Moves that take two cells to one place are refused before any job is taken out: a job taken out and not put back
// would be destroyed while the commit queue, the dispatches and the readers' index still hold it.
TEST(JobTable, RefusesTwoCellsMovedToOnePlaceAndKeepsEveryJob) {
    EngineObjects objects;
    JobTable jobs(objects);
    const auto key_at = [](std::int32_t row) {
        return JobKey::of_cell({.workbook = 1, .cell = {.sheet = 1, .row = row, .column = 0}}, "vj_probe");
    };
    for (const std::int32_t row : {1, 2}) {
        const CallSite site{.workbook = 1, .cell = {.sheet = 1, .row = row, .column = 0}};
        jobs.insert(key_at(row), EngineRequest::make("vj_probe", {1.0}, site), 10U + row);
    }
    // Either move would be valid by itself, as row 5 is free. They clash only with each other, so
    // comparing targets with existing jobs would not reveal it.
    const std::vector<CellMove> onto_one{{{1, 1, 0}, {1, 5, 0}}, {{1, 2, 0}, {1, 5, 0}}};
    EXPECT_ANY_THROW(jobs.move_cells(onto_one));
    EXPECT_EQ(jobs.size(), 2U);
    ASSERT_NE(jobs.find(key_at(1)), nullptr);
    ASSERT_NE(jobs.find(key_at(2)), nullptr);
    EXPECT_EQ(jobs.find(key_at(5)), nullptr);
    // The queue and the lookup by key must agree on the same job, not merely both have one.
    EXPECT_EQ(jobs.commit_queue().next(), jobs.find(key_at(1)));
}

}  // namespace
}  // namespace dravik::addin
