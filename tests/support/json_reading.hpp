/*
 * Parses JSON text into a type, to write it back for round-trip checks or to compare its error
 * with an expected one.
 */
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "dravik/core/json/from_text.hpp"
#include "dravik/core/json/to_text.hpp"
#include "tests/support/results.hpp"

namespace dravik::json {

template <class T>
std::string rewritten(std::string_view text) {
    return to_text(must(from_text<T>(text)));
}

struct Refusal {
    /// With a '|' where reading stops.
    std::string text;
    std::string message;
};

template <class T>
void expect_refusals(std::initializer_list<Refusal> refusals) {
    // Taken by copy, since the list's elements are const and the marker is erased from the text.
    for (auto [text, message] : refusals) {
        // "[1,x|]" is parsed as "[1,x]" and must fail at column 4. Without a '|', erase throws
        // std::out_of_range; the text must fail on its first line.
        const std::size_t column = text.find('|');
        text.erase(column, 1);
        EXPECT_EQ(error_of(from_text<T>(text)), formatted("{} at line 1 column {}", message, column)) << text;
    }
}

}  // namespace dravik::json
