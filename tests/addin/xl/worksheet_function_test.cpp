/*
 * Checks how a declared WorksheetFunction matches its values to parameters, runs its body and
 * reports failures. The echo function returns what it read, so a test can see which value arrived
 * under which name.
 */
#include "addin/xl/worksheet_function.hpp"

#include <gtest/gtest.h>

#include "dravik/core/fault.hpp"
#include "tests/addin/xl/values.hpp"
#include "tests/support/results.hpp"

namespace dravik::addin {
namespace {

Answer echo(const Call& call) {
    if (call.number("rate") < 0) return fail::invalid_value("negative rate");
    return row_of({call.text("name"), call.optional_text("tenor").value_or("none"),
                   call.optional_number("cap").value_or(-1), call.optional_boolean("anchor").value_or(true)});
}

// Values are matched to these parameters by position, so their order is the order of the lists
// below.
constexpr WorksheetFunction echo_function{
    .route = Route::Definition,
    .body = echo,
    .parameters = {{"name", Takes::Text},
                   {"rate", Takes::Number},
                   {"tenor", Takes::OptionalText},
                   {"cap", Takes::OptionalNumber},
                   {"anchor", Takes::OptionalBoolean}},
};

using Values = std::vector<EngineValue>;

TEST(WorksheetFunction, HandsItsBodyTheArgumentsByName) {
    EXPECT_EQ(must(echo_function.run(Values{" a ", 1.0, "5Y", 2.0, false})), row_of({" a ", "5Y", 2.0, false}));
    // Omitted arguments and empty cells both count as absent.
    EXPECT_EQ(must(echo_function.run(Values{"", 1.0, omitted, empty_cell, omitted})), row_of({"", "none", -1.0, true}));
}

TEST(WorksheetFunction, FailsWithoutAMessageAtTheFirstArgumentOfTheWrongKind) {
    // An error value passes on its own code, and any other wrong kind gives xlerrValue. The first
    // two cases hold two bad arguments each, and the earlier one decides.
    const std::pair<Values, std::int32_t> cases[] = {
        {{not_available, "1", omitted, omitted, omitted}, xlerrNA},
        {{empty_cell, not_available, omitted, omitted, omitted}, xlerrValue},
        {{"a", omitted, omitted, omitted, omitted}, xlerrValue},
        {{"a", 1.0, 5.0, omitted, omitted}, xlerrValue},
        {{"a", 1.0, omitted, not_available, omitted}, xlerrNA},
        {{"a", 1.0, omitted, row_of({1.0}), omitted}, xlerrValue},
        {{"a", 1.0, omitted, omitted, 1.0}, xlerrValue},
    };
    for (const auto& [values, code] : cases)
        EXPECT_EQ(echo_function.run(values).error(), WorksheetError(code));
    // A failure inside the body does carry its message.
    EXPECT_EQ(echo_function.run(Values{"a", -1.0, omitted, omitted, omitted}).error(),
              WorksheetError("Invalid value error: negative rate"));
}

TEST(WorksheetFunction, ReadingAgainstTheDeclarationIsAFault) {
    const Values values{"a", 1.0, "5Y", 2.0, false};
    const Call call(echo_function.parameters, values, nullptr);
    EXPECT_THROW(call.registry(), Fault);
    EXPECT_THROW(call["notional"], Fault);
    // The tenor does hold text, but it was declared optional, so only the matching accessor may
    // read it.
    EXPECT_THROW(call.text("tenor"), Fault);
    EXPECT_THROW((void)echo_function.run(Values{"a"}), Fault);
}

}  // namespace
}  // namespace dravik::addin
