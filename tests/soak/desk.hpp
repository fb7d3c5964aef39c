#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "tests/soak/blocks.hpp"
#include "tests/soak/draw.hpp"

namespace dravik::soak {

/// A cell of the desk and the formulas that it may hold, each as a workbook file writes it.
struct Slot {
    /// With its sheet, as in Quotes!D2.
    std::string cell;
    std::function<std::string(Draw&)> valid;
    /// An input that a user gets wrong: an invalid quote, date, tenor or notional. Empty for a cell that has none.
    std::function<std::string(Draw&)> failing;
};

/// From 2% to 5%, in half basis points, as a user would type it.
std::string rate(Draw& draw);

/// The cells of a trading workbook: quotes and a date on a sheet of their own, and on the other two contexts with their
/// curves, a third context that may take either one's name, instruments on either, trades, evaluations, a portfolio and
/// the readers of results. Every other object is named after its cell, and no context input is computed from a price.
const std::vector<Slot>& desk_slots();

/// The sheets as the slots name them. Either may be renamed, and the first copied.
inline constexpr std::array<const char*, 2> desk_sheets{"Trades", "Quotes"};

/// The formulas of one workbook, and what each cell held before, for undoing. Cells and formulas are kept as the slots
/// name them, and written with the present names of the sheets.
class Book {
public:
    /// The name of the copy of the first sheet.
    static constexpr std::string_view copy = "Copy";

    explicit Book(std::string name);

    const std::string& name() const { return name_; }
    /// What every cell of the desk holds, by cell as the slots name it. The filled blocks' cells are among them, since
    /// a fresh workbook must hold them too and the objects that they hold are checked against their formulas.
    std::map<std::string, std::string> formulas() const;
    bool has_failures() const { return !failing_.empty(); }
    bool has_copy() const { return has_copy_; }
    bool has_protection() const { return !protected_.empty(); }

    /// Whether two cells may define one name: the copy's cells those of the first sheet, or the third context one of
    /// the others'.
    bool has_rivals() const;

    /// Makes the sheets of a desk and of its filled blocks in the current workbook, before any reference to them.
    std::string sheets_statements() const;

    /// What covers every cell that a slot or a spill from one can reach.
    std::vector<std::string> areas() const;

    /// The statements that write the filled blocks of a new desk.
    std::string fill_blocks(Draw& draw);

    /// The statements of a change to one of the filled blocks, at random.
    std::string change_block(Draw& draw, std::string (FilledBlock::*change)(Draw&));

    /// The statement that closes a circle through the third context's name, on the first sheet or its copy: the cell of
    /// the name comes to read the context, or the reader of its date, which reads the context; or, where one is closed,
    /// opens it again with a name. The context is first written to take its name from that cell, where it does not.
    std::string close_or_open_circle(Draw& draw, bool on_copy);

    /// The statements that copy the first sheet, or delete its copy.
    std::string copy_or_delete();

    /// The statements that rename one of the sheets, the copy too, to another name or back.
    std::string rename(Draw& draw);

    /// The present name of a sheet.
    std::string_view sheet_name(std::string_view sheet) const;

    /// The statement that makes the change. An empty formula clears the cell.
    std::string set(const std::string& cell, const std::string& formula, bool is_failure = false);

    /// Restores the cell's previous formula; nothing when the cell has never changed.
    std::optional<std::string> undo(const std::string& cell);

    /// A cell that holds a failing input, at random; none when no input fails.
    std::optional<std::string> any_failing(Draw& draw) const;

    /// Every cell as a fresh workbook would be given it.
    std::string statements() const;

    /// The statements that protect one of the sheets, or lift its protection.
    std::string protect_or_unprotect(Draw& draw);

    /// The statements that mark a block of one of the sheets Hidden, unprotecting it meanwhile where it is protected.
    std::string hide_formulas(Draw& draw);

    /// The statement on each sheet that the book protects: `unprotect sheet` lifts every protection for an edit, and
    /// `protect sheet` puts it back afterwards.
    std::string on_protected_sheets(std::string_view statement) const;

    /// A workbook that was closed and entered again is protected nowhere.
    void forget_protection() { protected_.clear(); }

private:
    struct Entry {
        std::string formula;
        bool is_failure = false;
    };

    std::string apply(const std::string& cell, const Entry& entry);
    /// With the present names of the sheets.
    std::string written(std::string_view text) const;
    /// Those that the book has now, as the slots name them.
    std::vector<std::string_view> sheets() const;

    std::string name_;
    bool has_copy_ = false;
    /// As the slots name the sheets.
    std::set<std::string, std::less<>> renamed_;
    std::map<std::string, std::string> formulas_;
    std::map<std::string, std::vector<Entry>> earlier_;
    /// On sheets of their own, which are neither renamed, copied nor protected, so that their lines come and go
    /// without moving any slot, and no slot reads them.
    std::vector<FilledBlock> blocks_;
    std::set<std::string> failing_;
    /// As the slots name the sheets.
    std::set<std::string, std::less<>> protected_;
};

}  // namespace dravik::soak
