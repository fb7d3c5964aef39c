#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace dravik::host {

struct Statement {
    /// Where it starts, counted from 1.
    std::size_t line;
    std::string text;
};

/// Without comments and empty lines. A line with an open bracket takes the next with it.
std::vector<Statement> split_statements(std::string_view file);

}  // namespace dravik::host
