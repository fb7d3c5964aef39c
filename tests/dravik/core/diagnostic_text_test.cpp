/*
 * Compares the diagnostic text of sample records, and of a string with special characters, with
 * the exact output expected.
 */
#include "dravik/core/diagnostic_text.hpp"

#include <gtest/gtest.h>

#include "tests/dravik/core/sample_records.hpp"

namespace dravik {
namespace {

TEST(DiagnosticText, FollowsFromTheDescription) {
    EXPECT_EQ(diagnostic_text(sample::leg_of_all_terms()),
              R"(Leg { side: Receive, periods: 12, lag: Some(-2), terms: [Unset, Flat(1e-5), Named("a\"b"), )"
              R"(Collar { floor: 0.0, cap: Some(0.05) }], amortizing: true })");
    EXPECT_EQ(diagnostic_text(sample::Leg{}), "Leg { side: Pay, periods: 4, lag: None, terms: [], amortizing: false }");
}

TEST(DiagnosticText, EscapesControlCharactersButNotLetters) {
    // Tab and newline have short escapes, other control characters are written by code point in
    // braces, and the accented letter and single quote stay as they are.
    EXPECT_EQ(quoted_text("\\\t\n\x01\x7F\u00E9'"), "\"\\\\\\t\\n\\u{1}\\u{7f}\u00E9'\"");
}

}  // namespace
}  // namespace dravik
