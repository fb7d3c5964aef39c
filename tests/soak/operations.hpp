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
    /// Excel's events were off for some of it, so that the add-in heard nothing of that part.
    bool unheard = false;
};

/// What a user does to the workbooks, drawn at random by the weights of its kinds, which are listed in operations.cpp
/// with the statements of each. The counts of each kind are kept for the report.
class Operations {
public:
    explicit Operations(Draw& draw) : draw_(draw) {}

    /// The statements of one operation, on one of the books at random, which takes the change. They start with
    /// switching to the book, except for a switch of the reference style, which is the host's. Now and then the
    /// operation is a macro, and half the changes of a filled block's lines are each a macro of its own.
    Operation next(std::span<Book> books);

    /// The statements of a macro: a run of operations between `events off` and `events on`, as a desk's macros keep the
    /// workbook's own event code from running while they write, and now and then a calculation after one. It runs
    /// between `macro` and `end macro`, so that the add-in's timer has no pass until it ends. One that fails half-way
    /// leaves events off, until a later macro runs to its end.
    Operation macro(std::span<Book> books, bool fails);

    /// Whether the last operation left Application.EnableEvents off. It is the host's setting, and so holds for both
    /// books.
    bool events_off() const { return events_off_; }

    /// The operations of the history so far, a macro counting as one.
    std::uint64_t performed() const { return performed_; }

    /// The counts in the order of the kinds, those within macros too, as "904 edits, 288 undos, ...", and the macros'.
    std::string tally() const;

private:
    Operation ordinary(std::span<Book> books);

    Draw& draw_;
    std::uint64_t performed_ = 0;
    std::map<std::string_view, std::uint64_t> performed_by_kind_;
    std::uint64_t macros_ = 0;
    std::uint64_t failed_macros_ = 0;
    bool r1c1_ = false;
    bool events_off_ = false;
    /// Whether the last ordinary operation changed a filled block's lines.
    bool last_made_by_macros_ = false;
};

}  // namespace dravik::soak
