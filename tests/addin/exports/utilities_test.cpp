/*
 * Checks worksheet functions that answer without a registry, and the add-in manager's entry point.
 * One helper passes engine values through the frame, and another hands over raw XLOPER12 pointers
 * where the cell type or a null matters. The test of extreme arguments calls a function's run
 * directly instead, so that an exception reaches the test.
 */
#include <cmath>
#include <future>
#include <new>
#include <random>

#include <gtest/gtest.h>

#include "addin/exports/entry_points.hpp"
#include "addin/exports/procedure_frame.hpp"
#include "addin/functions/catalogue.hpp"
#include "addin/xl/xl_value.hpp"
#include "tests/addin/exports/procedure_calls.hpp"
#include "tests/addin/xl/values.hpp"

namespace dravik::addin {

extern const WorksheetFunction vj_calendar_adjust, vj_calendar_business_days, vj_calendar_business_days_between,
    vj_calendar_is_business_day, vj_interpolate_linear, vj_year_fraction;

namespace {

TEST(Utilities, AnswerFromSeveralThreadsAtOnce) {
    // Thread n interpolates at x = n between (0, 0) and (8, 16), so thread 3 must read 6; a result
    // shared between threads would show another thread's number.
    const auto calculate = [](double thread) {
        for (int round = 0; round < 200; ++round) {
            EXPECT_EQ(call_through_frame(vj_calendar_business_days, {"2024-12-24", "2024-12-27", "TARGET"}),
                      column_of({"2024-12-24", "2024-12-27"}));
            // Both dates are Mondays, and the week between them holds five business days.
            EXPECT_EQ(call_through_frame(vj_year_fraction, {"2024-01-08", "2024-01-15", "Business252"}), 5.0 / 252);
            EXPECT_EQ(call_through_frame(vj_interpolate_linear, {thread, row_of({0.0, 8.0}), row_of({0.0, 16.0})}),
                      2 * thread);
        }
    };
    std::vector<std::future<void>> threads;
    for (int thread = 0; thread < 8; ++thread)
        threads.push_back(std::async(std::launch::async, calculate, thread));
    for (auto& thread : threads)
        thread.get();
}

TEST(Utilities, AnswerACountAsAnInteger) {
    const XlValue from("2024-01-08"), to("2024-01-01"), calendar("WeekendsOnly"), flag = XlValue::missing();
    XLOPER12* answer = call_procedure(vj_calendar_business_days_between,
                                      std::array{from.get(), to.get(), calendar.get(), flag.get(), flag.get()});
    // The type is read from the raw answer, since the comparison with -5.0 below does not tell an
    // integer from a double. xlbitDLLFree makes Excel hand the memory back through xlAutoFree12.
    // The count is negative because the dates run backwards, over the weekdays from 1 to 5
    // January.
    EXPECT_EQ(answer->xltype, xltypeInt | xlbitDLLFree);
    EXPECT_EQ(take_answer(answer), -5.0);
}

TEST(Utilities, ExplainAYearThatHasNoEaster) {
    // TARGET closes on Good Friday and Easter Monday, so its rules need an Easter date. The
    // failure must come back as readable text, not as a bare error value.
    for (const EngineValue& answer :
         {call_through_frame(vj_calendar_is_business_day, {"0000-04-04", "TARGET"}),
          call_through_frame(vj_calendar_adjust, {"0000-04-04", "TARGET", "Following"}),
          call_through_frame(vj_year_fraction, {"0000-01-01", "0000-12-31", "Business252"})})
        EXPECT_TRUE(answer.to_text().starts_with("Invalid value error: ")) << answer;
}

/// Run without the barrier, which would hide a fault behind #VALUE!.
TEST(Utilities, NeitherFaultNorAnswerANonFiniteNumberOnExtremeArguments) {
    const std::vector<EngineValue> dates{"0000-01-01", "0001-01-01",    "1902-01-01",   "2198-12-31",
                                         "9999-12-31", "-262143-01-01", "+262142-12-31"};
    // Calendars, conventions, frequencies and methods share one list, so a parameter often gets a
    // word meant for another. The last two are times whose offsets carry them, in UTC, into the
    // year before 0000 and into the year 10000.
    const std::vector<EngineValue> words{"TARGET",
                                         "NullCalendar",
                                         "Japan",
                                         "Following",
                                         "ModifiedPreceding",
                                         "Nearest",
                                         "Annual",
                                         "OtherFrequency",
                                         "Days",
                                         "Years",
                                         "Business252",
                                         "ActualActual",
                                         "Flat",
                                         "CubicSpline",
                                         "0000-01-01T00:00:00+23:59",
                                         "9999-12-31T23:59:60-23:59"};
    // The gap between -1e308 and 1e308 exceeds the largest double, and 5e-324 is the smallest
    // positive one, whose reciprocal is infinite.
    const std::vector<EngineValue> numbers{0.0, -1e308, 1e308, 5e-324, NAN, INFINITY};
    const std::vector<EngineValue> lists{omitted, 1.0, row_of({-1e308, 1e308}), row_of({5e-324, 1e-323})};
    const auto candidates = [&](const Parameter& parameter) -> const std::vector<EngineValue>& {
        if (parameter.takes == Takes::Anything) return lists;
        if (parameter.takes == Takes::Number) return numbers;
        return parameter.name.ends_with("date") || parameter.name == "from" || parameter.name == "to" ? dates : words;
    };

    // The standard fixes this generator's sequence, so seed 1 with a plain remainder draws the
    // same arguments on each run, and a failure can be repeated.
    std::mt19937 random(1);
    for (const WorksheetFunction* function : catalogue()) {
        if (function->route != Route::Utility) continue;
        for (int trial = 0; trial < 1000; ++trial) {
            std::vector<EngineValue> arguments;
            for (const Parameter& parameter : function->parameters)
                arguments.push_back(candidates(parameter)[random() % candidates(parameter).size()]);
            SCOPED_TRACE(formatted("{} {}", function->name, json::to_text(arguments)));
            Answer answer;
            ASSERT_NO_THROW(answer = function->run(arguments));
            // An error passes, and so does an answer that is not a number.
            ASSERT_TRUE(!answer || !answer->number() || std::isfinite(*answer->number()));
        }
    }
}

TEST(Utilities, AnswerAFaultOrAMalformedArgumentWithAnErrorValue) {
    constexpr WorksheetFunction exhausted{.route = Route::Utility,
                                          .body = [](const Call&) -> Answer { throw std::bad_alloc(); }};
    EXPECT_EQ(call_through_frame(exhausted, {}), value_error);
    EXPECT_EQ(take_answer(call_procedure(vj_year_fraction, std::array<const XLOPER12*, 3>{})), value_error);
}

TEST(AddInManager, IsToldTheNameForActionOneOnly) {
    EXPECT_EQ(take_answer(xlAddInManagerInfo12(XlValue(1.0).get())), "Dravik");
    EXPECT_EQ(take_answer(xlAddInManagerInfo12(XlValue::integer(1).get())), "Dravik");
    // The text "1" and TRUE are refused, not converted to the number.
    for (const EngineValue& action : std::vector<EngineValue>{2.0, 1.5, NAN, "1", true, empty_cell})
        EXPECT_EQ(take_answer(xlAddInManagerInfo12(XlValue(action).get())), value_error);
    EXPECT_EQ(take_answer(xlAddInManagerInfo12(nullptr)), value_error);
}

}  // namespace
}  // namespace dravik::addin
