/*
 * Stores one set of evaluation results and reads it back by handle through six reader functions,
 * whose expected numbers all differ, so that a reader of the wrong field fails.
 */
#include "tests/support/results.hpp"

#include <array>
#include <utility>

#include <gtest/gtest.h>

#include "addin/contexts/evaluation/trade_evaluation.hpp"
#include "addin/xl/worksheet_function.hpp"

namespace dravik::addin {

extern const WorksheetFunction vj_result_value, vj_result_yield, vj_result_modified_duration, vj_result_z_spread,
    vj_result_oas, vj_result_fair_rate;

namespace {

// No workbook can show this for the option-adjusted spread, which none of the pricers gives.
TEST(ResultReaders, EachAnswersItsOwnMeasureAsItWasStored) {
    // The registry is built on the revision and the observer, so both are declared before it and
    // outlive it.
    BrowserRevision revision;
    RegistryObserver nobody;
    WorkbookRegistry registry(1, revision, nobody);
    registry.begin_engine_call({{}, "vj_evaluate_results", 0});
    // The zero duration must come back as the number 0, not as a missing measure, and the price
    // must keep its sign.
    const EvaluationResults results{.price = -1.0,
                                    .yield_to_maturity = 2.0,
                                    .modified_duration = 0.0,
                                    .z_spread = 4.0,
                                    .oas = 5.0,
                                    .fair_rate = 6.0};
    const std::array<EngineValue, 1> handle{must(registry.store("results", results, {}))};

    const std::pair<const WorksheetFunction&, double> readers[] = {
        {vj_result_value, -1.0},   {vj_result_yield, 2.0}, {vj_result_modified_duration, 0.0},
        {vj_result_z_spread, 4.0}, {vj_result_oas, 5.0},   {vj_result_fair_rate, 6.0},
    };
    for (const auto& [reader, number] : readers)
        EXPECT_EQ(must(reader.run(handle, &registry)), EngineValue(number)) << reader.name;
}

}  // namespace
}  // namespace dravik::addin
