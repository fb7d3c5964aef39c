#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>

#include "tests/soak/desk.hpp"

namespace dravik::soak {

struct Operation {
    std::string statements;
    /// It leaves every formula as it was, as a move that goes back, or rows inserted and deleted again, do.
    bool keeps_formulas = false;
};

/// What a user does to the workbooks, drawn at random by the weights of its kinds, which are listed in operations.cpp
/// with the statements of each. The counts of each kind are kept for the report.
class Operations {
public:
    explicit Operations(Draw& draw) : draw_(draw) {}

    /// The statements of one operation, on one of the books at random, which takes the change. They start with
    /// switching to the book, but for a switch of the reference style, which is the host's.
    Operation next(std::span<Book> books);

    std::uint64_t performed() const;

    /// The counts in the order of the kinds, as "904 edits, 288 undos, ...".
    std::string tally() const;

private:
    Draw& draw_;
    std::map<std::string_view, std::uint64_t> performed_;
    bool r1c1_ = false;
};

}  // namespace dravik::soak
