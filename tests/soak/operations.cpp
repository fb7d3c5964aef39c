#include "tests/soak/operations.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "dravik/core/format.hpp"
#include "host/formulas/address.hpp"

namespace dravik::soak {
namespace {

/// What one operation is drawn on.
struct Turn {
    Book& book;
    const Slot& slot;
    /// The slot's cell, or the same cell of the copy of its sheet.
    std::string cell;
    Draw& draw;
    /// The host's, and so of both books.
    bool& r1c1;
    /// The statement that switches to the book.
    std::string switched;
};

struct Kind {
    /// As the report counts it.
    std::string_view name;
    std::size_t weight;
    std::string (*statements)(Turn&);
    /// It leaves every formula as it was, so every cell that defines a name must go on defining it.
    bool keeps_formulas = false;
    /// It changes cells, lines or sheets, which a protected sheet refuses: the book's protection is lifted meanwhile.
    bool changes_sheets = true;
    /// A change of a filled block's lines, which a desk's macro makes with events off as often as a user does by hand.
    bool made_by_macros = false;
};

/// Of a cell of the desk or of the copy of its sheet.
const Slot& slot_of(const std::string& cell) {
    static const std::map<std::string, const Slot*> slots_by_cell = [] {
        std::map<std::string, const Slot*> slots;
        for (const Slot& slot : desk_slots())
            slots.emplace(slot.cell, &slot);
        return slots;
    }();
    if (!cell.starts_with(Book::copy)) return *slots_by_cell.at(cell);
    return *slots_by_cell.at(formatted("{}{}", desk_sheets[0], cell.substr(cell.find('!'))));
}

std::string fail(Book& book, Draw& draw) {
    const Slot* slot = nullptr;
    while (!slot || !slot->failing)
        slot = &desk_slots()[draw.below(desk_slots().size())];
    return book.set(slot->cell, slot->failing(draw), true);
}

std::string edit(Turn& turn) {
    return turn.switched + turn.book.set(turn.cell, turn.slot.valid(turn.draw)) + "\n";
}

std::string undo(Turn& turn) {
    if (auto undone = turn.book.undo(turn.cell)) return turn.switched + *undone + "\n";
    return edit(turn);
}

std::string clear(Turn& turn) {
    return turn.switched + turn.book.set(turn.cell, "") + "\n";
}

std::string fail_input(Turn& turn) {
    return turn.switched + fail(turn.book, turn.draw) + "\n";
}

std::string mend(Turn& turn) {
    if (const auto failing = turn.book.any_failing(turn.draw))
        return turn.switched + turn.book.set(*failing, slot_of(*failing).valid(turn.draw)) + "\n";
    return fail_input(turn);
}

std::string reopen(Turn& turn) {
    return turn.switched + "reopen\n";
}

std::string close_and_reenter(Turn& turn) {
    turn.book.forget_protection();
    return turn.switched + "close\n" + turn.switched + turn.book.statements();
}

std::string protect_or_unprotect(Turn& turn) {
    return turn.switched + turn.book.protect_or_unprotect(turn.draw);
}

std::string hide_formulas(Turn& turn) {
    return turn.switched + turn.book.hide_formulas(turn.draw);
}

/// The lines ("row 3", "columns B:C") inserted on the sheet and deleted again, calculated between when asked: every
/// formula is as it was.
std::string inserted_and_deleted(std::string_view sheet, const std::string& lines, bool calculated) {
    return formatted("sheet {0}\ninsert {1}\n{2}delete {1}\n", sheet, lines, calculated ? "calc\n" : "");
}

std::string insert_rows(Turn& turn) {
    const std::string row = formatted("row {}", 1 + turn.draw.below(16));
    return turn.switched +
           inserted_and_deleted(turn.book.sheet_name(desk_sheets[turn.draw.below(desk_sheets.size())]), row, false);
}

std::string shift_inputs(Turn& turn) {
    // The formulas that read the inputs are written anew, and calculated so.
    const std::string row = formatted("row {}", 1 + turn.draw.below(8));
    return turn.switched + inserted_and_deleted(turn.book.sheet_name(desk_sheets[1]), row, true);
}

std::string shift_desk(Turn& turn) {
    // Whole rows or columns come before some of the definitions, are calculated so, and go again.
    const bool rows = turn.draw.chance(0.5);
    const auto first = static_cast<std::int32_t>(turn.draw.below(rows ? 24 : 12));
    const auto count = static_cast<std::int32_t>(1 + turn.draw.below(2));
    const std::string lines =
        rows ? formatted("rows {}:{}", first + 1, first + count)
             : formatted("columns {}:{}", host::column_letters(first), host::column_letters(first + count - 1));
    return turn.switched +
           inserted_and_deleted(turn.book.sheet_name(desk_sheets[turn.draw.below(desk_sheets.size())]), lines, true);
}

std::string move_and_back(Turn& turn) {
    // A block of the desk is cut and pasted beyond it, where nothing is, calculated there, and put back.
    constexpr std::int32_t beyond_the_desk = 26;
    const auto row = static_cast<std::int32_t>(turn.draw.below(48));
    const auto column = static_cast<std::int32_t>(turn.draw.below(23));
    const auto rows = static_cast<std::int32_t>(1 + turn.draw.below(3));
    const auto columns = static_cast<std::int32_t>(1 + turn.draw.below(3));
    const auto block = [&](std::int32_t left) {
        return formatted("{}{}:{}{}", host::column_letters(left), row + 1, host::column_letters(left + columns - 1),
                         row + rows);
    };
    const auto corner = [&](std::int32_t left) { return formatted("{}{}", host::column_letters(left), row + 1); };
    return turn.switched + formatted("sheet {}\nmove {} to {}\ncalc\nmove {} to {}\n",
                                     turn.book.sheet_name(desk_sheets[0]), block(column), corner(beyond_the_desk),
                                     block(beyond_the_desk), corner(column));
}

std::string detach_companion(Turn& turn) {
    // Excel calculates without the companion, around a reopening, a change of rows or an edit, and the companion
    // attaches again before the timer's next pass.
    // A reopening keeps the protection; the others lift it for their change, and put it back before calculating.
    std::string meanwhile;
    switch (turn.draw.below(3)) {
        case 0: meanwhile = "reopen\n"; break;
        case 1:
            meanwhile = turn.book.on_protected_sheets("unprotect sheet") +
                        inserted_and_deleted(turn.book.sheet_name(desk_sheets[0]),
                                             formatted("row {}", 1 + turn.draw.below(16)), false) +
                        turn.book.on_protected_sheets("protect sheet");
            break;
        default:
            meanwhile = turn.book.on_protected_sheets("unprotect sheet") +
                        turn.book.set(turn.cell, turn.slot.valid(turn.draw)) + "\n" +
                        turn.book.on_protected_sheets("protect sheet") + "calc\n";
            break;
    }
    return turn.switched + "companion off\n" + meanwhile + "companion on\n";
}

std::string close_or_open_circle(Turn& turn) {
    // The copy of the sheet has circles of its own.
    const bool on_copy = turn.book.has_copy() && turn.draw.chance(0.3);
    return turn.switched + turn.book.close_or_open_circle(turn.draw, on_copy) + "\n";
}

std::string copy_sheet(Turn& turn) {
    return turn.switched + turn.book.copy_or_delete();
}

std::string rename_sheet(Turn& turn) {
    return turn.switched + turn.book.rename(turn.draw);
}

std::string switch_style(Turn& turn) {
    return (turn.r1c1 = !turn.r1c1) ? "style R1C1\n" : "style A1\n";
}

/// One of the changes that a filled block of the book makes to its lines or inputs.
template <std::string (FilledBlock::*change)(Draw&)>
std::string change_block(Turn& turn) {
    return turn.switched + turn.book.change_block(turn.draw, change);
}

constexpr std::array kinds{
    Kind{"edits", 50, edit},
    Kind{"undos", 16, undo},
    Kind{"deletions", 5, clear},
    Kind{"failing inputs", 8, fail_input},
    Kind{"mended inputs", 10, mend},
    Kind{"reopenings", 4, reopen, false, false},
    Kind{"closings", 2, close_and_reenter, false, false},
    Kind{"row insertions", 4, insert_rows, true},
    Kind{"calculations with inputs shifted", 3, shift_inputs, true},
    Kind{"copies and deletions of sheets", 2, copy_sheet},
    Kind{"renamings of sheets", 2, rename_sheet},
    Kind{"switches of the reference style", 2, switch_style, true, false},
    Kind{"shifts of the desk", 3, shift_desk, true},
    Kind{"moves of cells and back", 3, move_and_back, true},
    Kind{"detachings of the companion", 3, detach_companion, false, false},
    Kind{"protections of sheets", 4, protect_or_unprotect, false, false},
    Kind{"hidings of formulas", 4, hide_formulas, false, false},
    Kind{"lines inserted into filled blocks and written", 3, change_block<&FilledBlock::insert_and_write>, false, false,
         true},
    Kind{"lines deleted from filled blocks", 3, change_block<&FilledBlock::delete_lines>, false, false, true},
    Kind{"filled blocks written again after lines deleted", 2, change_block<&FilledBlock::delete_and_write_again>,
         false, false, true},
    Kind{"lines inserted under a formula just written", 2, change_block<&FilledBlock::write_and_insert>, false, false,
         true},
    Kind{"filled blocks sorted and lines inserted", 2, change_block<&FilledBlock::sort_and_insert>, false, false, true},
    Kind{"edits of filled blocks' names and rates", 4, change_block<&FilledBlock::edit>, false, false},
    Kind{"circles closed or opened through a context's name", 3, close_or_open_circle},
};

/// The weight of a macro against the kinds' weights: about one operation in nineteen is a macro.
constexpr std::size_t macro_weight = 8;
/// The share of macros that fail half-way and so leave events off.
constexpr double macro_failing = 0.15;
/// The most operations of the other kinds that one macro runs.
constexpr std::size_t longest_macro = 4;
/// The share of the changes of filled blocks' lines that a macro of their own makes, with events off.
constexpr double made_by_macro = 0.5;
/// How often a macro calls Calculate after one of its operations, as desks' macros do after they write.
constexpr double macro_calculating = 0.25;

/// The weights of all the kinds summed, which each kind's weight and a macro's are drawn against.
std::size_t total_weight() {
    std::size_t total = 0;
    for (const Kind& kind : kinds)
        total += kind.weight;
    return total;
}

}  // namespace

Operation Operations::next(std::span<Book> books) {
    if (draw_.below(total_weight() + macro_weight) < macro_weight) return macro(books, draw_.chance(macro_failing));
    ++performed_;
    Operation operation = ordinary(books);
    // A desk's macro that purges, inserts or sorts lines turns events off while it does, and so the add-in follows
    // the rows that came and went by what the definitions' places show.
    if (last_made_by_macros_ && !events_off_ && draw_.chance(made_by_macro)) {
        ++macros_;
        operation.statements = "macro\nevents off\n" + operation.statements + "events on\nend macro\n";
        operation.unheard = true;
    }
    return operation;
}

Operation Operations::macro(std::span<Book> books, bool fails) {
    ++performed_;
    ++macros_;
    Operation macro{.statements = "macro\nevents off\n", .keeps_formulas = true, .unheard = true};
    for (std::size_t length = 1 + draw_.below(longest_macro); length > 0; --length) {
        const Operation step = ordinary(books);
        macro.statements += step.statements;
        macro.keeps_formulas = macro.keeps_formulas && step.keeps_formulas;
        if (draw_.chance(macro_calculating)) macro.statements += "calc\n";
    }
    events_off_ = fails;
    if (fails)
        ++failed_macros_;
    else
        macro.statements += "events on\n";
    // One that fails ends where it stops, and Excel's messages, the add-in's timer among them, come again.
    macro.statements += "end macro\n";
    return macro;
}

Operation Operations::ordinary(std::span<Book> books) {
    Book& book = books[draw_.below(books.size())];
    const Kind* chosen = kinds.data();
    for (std::size_t drawn = draw_.below(total_weight()); drawn >= chosen->weight; ++chosen)
        drawn -= chosen->weight;
    ++performed_by_kind_[chosen->name];
    last_made_by_macros_ = chosen->made_by_macros;
    const Slot& slot = desk_slots()[draw_.below(desk_slots().size())];
    // The copy of a sheet has edits of its own.
    std::string cell = book.has_copy() && slot.cell.starts_with(desk_sheets[0]) && draw_.chance(0.3)
                           ? formatted("{}{}", Book::copy, slot.cell.substr(slot.cell.find('!')))
                           : slot.cell;
    const std::string switched = formatted("book {}\n", book.name());
    const bool lifts_protection = chosen->changes_sheets && book.has_protection();
    Turn turn{book,  slot,  std::move(cell),
              draw_, r1c1_, switched + (lifts_protection ? book.on_protected_sheets("unprotect sheet") : "")};
    std::string statements = chosen->statements(turn);
    if (lifts_protection) statements += switched + book.on_protected_sheets("protect sheet");
    return {std::move(statements), chosen->keeps_formulas, events_off_};
}

std::string Operations::tally() const {
    std::string text;
    for (const Kind& kind : kinds) {
        const auto found = performed_by_kind_.find(kind.name);
        text += formatted("{}{} {}", text.empty() ? "" : ", ", found == performed_by_kind_.end() ? 0 : found->second,
                          kind.name);
    }
    return text + formatted("; {} macros, of which {} failed and left events off", macros_, failed_macros_);
}

}  // namespace dravik::soak
