#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "tests/soak/desk.hpp"
#include "tests/soak/performer.hpp"

namespace dravik::soak {

/// What the comparisons have covered.
struct Compared {
    std::uint64_t comparisons = 0;
    /// Of workbooks in which a name was held by another cell than in the fresh one.
    std::uint64_t held_elsewhere = 0;
    /// Those not blank, of the edited workbooks.
    std::uint64_t cells = 0;
    std::uint64_t numbers = 0;
    std::uint64_t errors = 0;
    /// At rest, of the edited workbooks alone.
    std::uint64_t most_jobs = 0;
    std::uint64_t most_definitions = 0;
    Seconds longest_rest{};
};

/// Application.EnableEvents, as the history has left it.
struct Events {
    /// Since the last rest, for some of an operation at least.
    bool were_off = false;
    bool off = false;
};

/// The cells as "Trades!R1C2, Copy!R1C2", or "none".
std::string listed(const std::vector<std::string>& cells);

/// By the book, the kind and the name of each object that a cell defines, the cells that hold it, as the browser shows
/// them.
std::map<std::string, std::vector<std::string>> name_holders(host::Excel& excel, std::span<const Book> books);

/// By the book and the cell, in the browser's form Desk:Trades!R2C3, the cells that stand in a circle.
std::set<std::string> cells_in_circles(host::Excel& excel, std::span<const Book> books);

/// By the book and the cell, in the browser's form Desk:Trades!R2C3, the message of each cell that failed.
std::map<std::string, std::string> cell_messages(host::Excel& excel, std::span<const Book> books);

/// Calculates the books to rest, a full calculation one time in ten, and where events were off, once more after a pass
/// of the timer. Copies their formulas into fresh workbooks beside them, with events on, and closes those again. Throws
/// SoakFault where a name has two holders, in a book or in its copy; where a refusal names a cell that does not hold
/// the name as an object of the kind that the refused cell defines; where a cell shows another value, message or name
/// than its fresh copy, handle numbers aside, unless the book has rivals for a name and the two differ only as a
/// rival's holding it explains; where the engine holds more jobs or definitions than the fresh workbooks need; and
/// where closing the copies leaves any behind; and where a cell in a circle holds a name. What the cells in a circle
/// and their readers show is what Excel left them, and is not compared, nor are the readers' messages and jobs. Once it
/// holds, the performer's repetition starts from these formulas. Answers what the books show at rest, as text: their
/// values, handle numbers aside, their messages and the holders of their names.
std::string compare_with_fresh(Performer& performer, std::span<const Book> books, Draw& draw, const Events& events,
                               Compared& compared);

}  // namespace dravik::soak
