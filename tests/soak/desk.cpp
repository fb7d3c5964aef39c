/*
 * Draws random formulas for the cells of a test desk and keeps a model of what each workbook
 * holds, turning changes into script text. A slot pairs a cell with a function that draws a valid
 * formula and, for some cells, one that draws a failing formula. A Book records an edit under the
 * sheet's original name, and puts in the sheet's present name only as it writes the text. The
 * model changes the moment the text is made, so a caller must run the returned texts, in the order
 * they were made, or the workbook and the model drift apart.
 */
#include "tests/soak/desk.hpp"

#include <cstdint>
#include <iterator>
#include <string_view>
#include <utility>

#include "dravik/core/format.hpp"
#include "host/formulas/address.hpp"

namespace dravik::soak {

// The draw is under its bound, so rates run from 0.02 to 0.05 in steps of 0.00005: a draw of 200
// gives 600 / 20'000 = 0.03.
std::string rate(Draw& draw) {
    return formatted("{}", static_cast<double>(400 + draw.below(601)) / 20'000);
}

namespace {

using Choices = std::vector<std::string>;

const Choices tenors{"1Y", "2Y", "3Y", "4Y", "5Y", "7Y", "10Y"};
const Choices dates{"2025-03-10", "2025-03-11", "2025-04-10", "2025-06-02"};
// B5, the third context, is left out because it can stand in a circle: no formula that picks its
// context from this list reads it.
const Choices contexts{"B1", "B8"};
/// Those that the third context may take: either of the others', or one of its own.
const Choices third_names{"usd", "flat", "spare"};
/// How the third context begins when it takes its name from the cell beside it.
constexpr std::string_view named_by_c5 = "VJ.CONTEXT.CREATE(C5";
const Choices instrument_cells{"A12", "A13", "A14", "A15"};
const Choices trade_cells{"B12", "B13", "B14", "B15"};
const Choices result_cells{"D12", "D13", "D14", "D15", "F15"};
const std::vector<int> rows{12, 13, 14, 15};
// Each row of quotes keeps to its own tenors, so that a curve is seldom refused for a duplicate.
const std::vector<Choices> quote_tenors{{"1Y", "18M"}, {"2Y", "3Y"}, {"4Y", "5Y"}, {"6Y", "7Y"}, {"10Y", "15Y"}};
constexpr std::size_t most_undos = 8;

std::string notional(Draw& draw) {
    return draw.pick(Choices{"1000000", "5000000", "10000000", "25000000"});
}

// The leading quote is also what close_or_open_circle goes by to tell a text from a reference.
// Quotes within the content are not doubled, so it must hold none.
std::string text(std::string_view content) {
    return formatted("\"{}\"", content);
}

// A text or an Excel error value, for a cell whose valid entry is a number from rate.
std::string bad_mid(Draw& draw) {
    return draw.pick(Choices{"\"oops\"", "#N/A", "#DIV/0!"});
}

/// Rows 12 and 13 hold swaps, 14 a note and 15 a bond.
std::string instrument(int row, Draw& draw) {
    const std::string& context = draw.pick(contexts);
    switch (row) {
        case 12:
        case 13:
            return formatted(
                R"(VJ.INSTRUMENT.SWAP("swap{}", {}, "", "", "USD", "SOFR", {}, {}, 0, "Actual360", "Simple", )"
                R"("Annual", "Annual", "Annual", "2D", "{}"))",
                row, context, notional(draw), rate(draw), draw.pick(tenors));
        case 14:
            return formatted(R"(VJ.INSTRUMENT.FLOATING.RATE.NOTE("note{}", {}, "", "", "USD", "SOFR", {}, 0.0025, )"
                             R"("Annual", "2D", "{}"))",
                             row, context, notional(draw), draw.pick(tenors));
        // Every row but 12, 13 and 14 ends here, so a new row needs a case of its own unless it is
        // to hold a bond. The draw of 0 to 5 puts the maturity in 2027 to 2032.
        default:
            return formatted(
                R"(VJ.INSTRUMENT.FIXED.RATE.BOND("bond{}", {}, "2025-01-15", "20{}-01-15", "USD", "SOFR", )"
                R"({}, {}, "Thirty360", "Compounded", "Semiannual", "Semiannual"))",
                row, context, 27 + draw.below(6), notional(draw), rate(draw));
    }
}

/// Mostly of the instrument in its own row, with a price for the bond.
std::string trade(int row, Draw& draw) {
    // Drawn apart from the instrument's context, so a trade in B1's context may refer to an
    // instrument created in B8's.
    const std::string& context = draw.pick(contexts);
    // The second pick may hit the row's own instrument again, so its share is 0.85 + 0.15 / 4, or
    // nearly 0.89.
    const std::string instrument = draw.chance(0.85) ? formatted("A{}", row) : draw.pick(instrument_cells);
    // The test is on the cell drawn and not on the row: row 12 gets a price, from 95 to 105, if it
    // draws A15, and row 15 gets none if it draws A12.
    if (instrument == "A15")
        return formatted(R"(VJ.TRADE.CREATE("trade{}", {}, {}, "", "Buy", , , "CleanPrice", {}))", row, context,
                         instrument, 95 + draw.below(11));
    return formatted(R"(VJ.TRADE.CREATE("trade{}", {}, {}, "", "{}"))", row, context, instrument,
                     draw.pick(Choices{"Receive", "Pay", "Buy", "Sell"}));
}

std::vector<Slot> trades_sheet() {
    // Addresses stay without a sheet until all_slots adds it. Empty braces in the last place mean
    // that the cell has no failing draw, which must be checked before one is called.
    std::vector<Slot> slots{
        {"B1",
         [](Draw& draw) {
             // The date on the other sheet, whose renaming and inserted rows change this formula's text.
             if (draw.chance(0.5)) return std::string(R"(VJ.CONTEXT.CREATE("usd", Quotes!B1, "USD", "SOFR"))");
             return formatted(R"(VJ.CONTEXT.CREATE("usd", "{}", "USD", "SOFR"))", draw.pick(dates));
         },
         [](Draw&) { return std::string(R"(VJ.CONTEXT.CREATE("usd", "2025-02-30", "USD", "SOFR"))"); }},
        {"B5",
         [](Draw& draw) {
             // Its name is the cell's beside it half the time, which a circle may come to read.
             if (draw.chance(0.5)) return formatted(R"({}, "{}", "USD", "SOFR"))", named_by_c5, draw.pick(dates));
             // "usd" and "flat" are also the names that B1 and B8 create, so these picks make the
             // rivals that has_rivals looks for; "spare" makes none.
             return formatted(R"(VJ.CONTEXT.CREATE("{}", "{}", "USD", "SOFR"))", draw.pick(third_names),
                              draw.pick(dates));
         },
         [](Draw&) { return std::string(R"(VJ.CONTEXT.CREATE("spare", "2025-04-31", "USD", "SOFR"))"); }},
        {"B6", [](Draw&) { return std::string("VJ.CONTEXT.EVALUATION.DATE(B5)"); }, {}},
        // A curve of the third context's own, which the rival that takes its name once it stands in a circle must not
        // find in its own context.
        {"B7",
         [](Draw&) {
             return std::string(R"(VJ.CONTEXT.ADD.ZERO.CURVE(B5, "SOFR", G2:G3, H2:H3, "Actual365", "Continuous", )"
                                R"("Annual", "Linear", TRUE))");
         },
         {}},
        {"C5", [](Draw& draw) { return text(draw.pick(third_names)); }, {}},
        {"B2",
         [](Draw& draw) {
             // One draw fills both ranges through {0}, which keeps tenors and rates equally long:
             // a draw of 1 gives D2:D5 and E2:E5, four quotes. Two draws could give ranges of
             // different lengths.
             return formatted(R"(VJ.CONTEXT.ADD.CURVE(B1, "SOFR", Quotes!D2:D{0}, Quotes!E2:E{0}))", 4 + draw.below(3));
         },
         {}},
        {"B3", [](Draw&) { return std::string("VJ.CONTEXT.ADD.QUOTE(B1, Quotes!D7, Quotes!E7)"); }, {}},
        {"B8",
         [](Draw& draw) { return formatted(R"(VJ.CONTEXT.CREATE("flat", "{}", "USD", "SOFR"))", draw.pick(dates)); },
         [](Draw&) { return std::string(R"(VJ.CONTEXT.CREATE("flat", "2025-13-01", "USD", "SOFR"))"); }},
        {"B9",
         [](Draw& draw) {
             // It reads the same G2:G3 and H2:H3 as the curve in B7, so a failing entry there
             // reaches both.
             return formatted(R"(VJ.CONTEXT.ADD.ZERO.CURVE(B8, "SOFR", G2:G3, H2:H3, "Actual365", "Continuous", )"
                              R"("Annual", "{}", TRUE))",
                              draw.pick(Choices{"Linear", "LogLinear", "CubicSpline"}));
         },
         {}},
        {"G2",
         [](Draw& draw) {
             return text(draw.pick(Choices{"1M", "6M", "1Y"}));
         },
         [](Draw&) { return text("5Q"); }},
        {"G3",
         [](Draw& draw) {
             return text(draw.pick(Choices{"10Y", "30Y"}));
         },
         [](Draw&) { return text("Y10"); }},
        {"H2", rate, bad_mid},
        {"H3", rate, bad_mid},
        {"F12",
         [](Draw& draw) { return formatted(R"(VJ.PORTFOLIO.CREATE("portfolio", B12:B{}))", 13 + draw.below(3)); },
         {}},
        {"F13", [](Draw&) { return std::string(R"(VJ.DISCOUNT.POLICY.CSA("csa", "USD", "SOFR"))"); }, {}},
        {"F14",
         [](Draw&) { return std::string(R"(VJ.PRICER.CREATE("linear", "DiscountedCashflowPricer", F13))"); },
         {}},
        {"F15",
         [](Draw& draw) {
             // Doubled braces are the format string's escape for single ones, so the cell gets the
             // array constant {"Value"; "Sensitivities"}.
             return formatted(R"(VJ.EVALUATE.PORTFOLIO({}, F12, F14, {{"Value"; "Sensitivities"}}))",
                              draw.pick(contexts));
         },
         {}},
        {"F16", [](Draw&) { return std::string("VJ.RESULT.VALUE(F15)"); }, {}},
        {"G12", [](Draw& draw) { return formatted(R"(VJ.CURVE.GET({}, "SOFR"))", draw.pick(contexts)); }, {}},
        {"G13", [](Draw& draw) { return formatted(R"(VJ.CURVE.DISCOUNT(G12, "20{}-03-12"))", 26 + draw.below(9)); },
         [](Draw&) { return std::string(R"(VJ.CURVE.DISCOUNT(G12, "2027-02-29"))"); }},
        {"G14", [](Draw& draw) { return formatted("VJ.CONTEXT.QUOTE(B1, Quotes!D{})", 2 + draw.below(6)); }, {}},
        {"K1", [](Draw& draw) { return formatted("VJ.RESULT.SENSITIVITIES({})", draw.pick(result_cells)); }, {}},
        {"C20",
         [](Draw& draw) {
             // The trades are listed twice to be drawn two times in three. The range of
             // instruments stops at A14 and so leaves out the bond.
             return formatted("VJ.EVALUATE.RANGE({}, {})", draw.pick(contexts),
                              draw.pick(Choices{"B12:B15", "B12:B15", "A12:A14"}));
         },
         {}},
        {"O1",
         [](Draw& draw) {
             const std::string& target = draw.chance(0.8) ? draw.pick(trade_cells) : draw.pick(instrument_cells);
             return formatted(R"(VJ.EVALUATE({}, {}, "Cashflows"))", draw.pick(contexts), target);
         },
         {}},
    };
    // The functions outlive the loop, so those that need the row capture it by value. Columns C, D
    // and E do not use it in their formulas: they may point at any row's cells.
    for (const int row : rows) {
        slots.push_back({formatted("A{}", row), [row](Draw& draw) { return instrument(row, draw); },
                         [row](Draw& draw) {
                             // Rows 14 and 15 get a swap here too, so a failing entry there
                             // changes the kind and the name as well: note14 gives way to swap14.
                             // The text "lots" stands where a valid swap has its notional.
                             return formatted(R"(VJ.INSTRUMENT.SWAP("swap{}", B1, "", "", "USD", "SOFR", "lots", {}, )"
                                              R"(0, "Actual360", "Simple", "Annual", "Annual", "Annual", "2D", "5Y"))",
                                              row, rate(draw));
                         }});
        slots.push_back(
            {formatted("B{}", row), [row](Draw& draw) { return trade(row, draw); },
             [row](Draw&) { return formatted(R"(VJ.TRADE.CREATE("trade{}", B1, A{}, "", "Sideways"))", row, row); }});
        slots.push_back({formatted("C{}", row),
                         [](Draw& draw) {
                             const std::string& target =
                                 draw.chance(0.8) ? draw.pick(trade_cells) : draw.pick(instrument_cells);
                             return formatted(R"(VJ.EVALUATE({}, {}, "{}"))", draw.pick(contexts), target,
                                              draw.pick(Choices{"Value", "Value", "FairRate(0)"}));
                         },
                         {}});
        // Unlike column C, this takes trades alone. Column E and K1 read these cells through
        // result_cells.
        slots.push_back({formatted("D{}", row),
                         [](Draw& draw) {
                             return formatted(R"(VJ.EVALUATE.RESULTS({}, {}, {{"Value"; "Sensitivities"}}))",
                                              draw.pick(contexts), draw.pick(trade_cells));
                         },
                         {}});
        slots.push_back({formatted("E{}", row),
                         [](Draw& draw) { return formatted("VJ.RESULT.VALUE({})", draw.pick(result_cells)); },
                         {}});
    }
    return slots;
}

std::vector<Slot> quotes_sheet() {
    std::vector<Slot> slots{
        {"B1", [](Draw& draw) { return text(draw.pick(dates)); }, [](Draw&) { return text("2025-02-30"); }},
        {"D7",
         [](Draw& draw) {
             return text(draw.pick(Choices{"OIS_USD_SOFR_20Y", "OIS_USD_SOFR_25Y"}));
         },
         [](Draw&) { return text("OIS_USD_SOFR_15Q"); }},
        {"E7", rate, bad_mid},
    };
    // Row r takes entry r - 2 of quote_tenors, so row 4 draws "4Y" or "5Y". A further row needs a
    // further entry, or the index runs past the end.
    for (int row = 2; row <= 6; ++row) {
        const Choices& own = quote_tenors[static_cast<std::size_t>(row - 2)];
        // Capturing by reference holds after the loop, because own names an element of the
        // constant at namespace scope and not a local.
        slots.push_back({formatted("D{}", row), [&own](Draw& draw) { return text("OIS_USD_SOFR_" + draw.pick(own)); },
                         [](Draw&) { return text("OIS_USD_SOFR_5Q"); }});
        slots.push_back({formatted("E{}", row), rate, bad_mid});
    }
    return slots;
}

std::vector<Slot> all_slots() {
    std::vector<Slot> all;
    // Both sheets have a B1, so the sheet's name goes in front to keep the keys apart. This is the
    // form that split takes apart and that Book uses for its keys.
    for (const auto& [sheet, slots] : {std::pair{desk_sheets[0], trades_sheet()}, {desk_sheets[1], quotes_sheet()}})
        for (const Slot& slot : slots)
            all.push_back({formatted("{}!{}", sheet, slot.cell), slot.valid, slot.failing});
    return all;
}

/// The sheet's name and the cell's address.
std::pair<std::string_view, std::string_view> split(std::string_view cell) {
    // "Trades!B12" gives "Trades" and "B12". Both views point into the caller's string, which must
    // outlive them. The cell must have its '!': without one, npos + 1 wraps to 0 and both halves
    // are the whole text.
    const std::size_t bang = cell.find('!');
    return {cell.substr(0, bang), cell.substr(bang + 1)};
}

}  // namespace

// Built at the first call and kept until the program ends, so references to the slots stay valid.
const std::vector<Slot>& desk_slots() {
    static const std::vector<Slot> all = all_slots();
    return all;
}

namespace {

/// What a sheet is renamed to. The first is quoted where a message names it, and only the second's name is written
/// in formulas.
std::string_view other_name(std::string_view sheet) {
    if (sheet == desk_sheets[0]) return "Live trades";
    if (sheet == desk_sheets[1]) return "Market";
    return "Spare trades";
}

}  // namespace

Book::Book(std::string name) : name_(std::move(name)) {
    for (const BlockLayout& layout : block_layouts())
        blocks_.emplace_back(layout);
}

// The blocks keep their own formulas, which set, undo and has_rivals do not see; they are joined
// only in this copy. Sheet names in it are the original ones, even after a rename.
std::map<std::string, std::string> Book::formulas() const {
    std::map<std::string, std::string> formulas = formulas_;
    for (const FilledBlock& block : blocks_)
        block.add_formulas(formulas);
    return formulas;
}

bool Book::has_rivals() const {
    // A blank cell gives an empty view, in which no name is found.
    const auto formula_of = [&](std::string_view cell) {
        const auto found = formulas_.find(formatted("{}!{}", desk_sheets[0], cell));
        return found == formulas_.end() ? std::string_view() : std::string_view(found->second);
    };
    // The third context's name is its own text, or the text of the cell beside it, which a circle may hold instead:
    // then the context defines nothing.
    std::string_view third = formula_of("B5");
    if (third.starts_with(named_by_c5)) third = formula_of("C5");
    // A copied sheet repeats the names of its original, so it is enough by itself. The search
    // minds case, so the currency "USD" in a context's formula does not count as "usd". When C5
    // holds B5 or B6, neither name is found.
    return has_copy_ ||
           (third.find(R"("usd")") != std::string_view::npos || third.find(R"("flat")") != std::string_view::npos);
}

std::string Book::sheets_statements() const {
    std::string statements;
    for (const std::string_view sheet : sheets())
        statements += formatted("sheet {}\n", sheet_name(sheet));
    for (const FilledBlock& block : blocks_)
        statements += formatted("sheet {}\n", block.sheet());
    return statements;
}

std::vector<std::string> Book::areas() const {
    // The names are quoted because a renamed sheet may have a space in its name, as in 'Live
    // trades'!A1:W48.
    std::vector<std::string> areas{formatted("'{}'!A1:W48", sheet_name(desk_sheets[0])),
                                   formatted("'{}'!A1:F8", sheet_name(desk_sheets[1]))};
    if (has_copy_) areas.push_back(formatted("'{}'!A1:W48", sheet_name(copy)));
    for (const BlockLayout& layout : block_layouts())
        areas.push_back(formatted("'{}'!{}", layout.sheet, layout.area));
    return areas;
}

std::string Book::fill_blocks(Draw& draw) {
    std::string statements;
    for (FilledBlock& block : blocks_)
        statements += formatted("sheet {}\n{}", block.sheet(), written(block.fill(draw)));
    return statements;
}

// The caller chooses the kind of change by the member function it passes, and the draw chooses the
// block, of which there must be at least one.
std::string Book::change_block(Draw& draw, std::string (FilledBlock::*change)(Draw&)) {
    FilledBlock& block = blocks_[draw.below(blocks_.size())];
    return formatted("sheet {}\n{}", block.sheet(), written((block.*change)(draw)));
}

// A C5 that is no text closes a circle, so it is opened by writing a text. Otherwise B5 is first
// made to read C5, unless it does already, and C5 then reads B5 directly or through B6, which
// reads B5. Each cell is edited through set and keeps its own history, so undoing one of them may
// open the circle as well. With on_copy, the copy must exist.
std::string Book::close_or_open_circle(Draw& draw, bool on_copy) {
    const std::string_view sheet = on_copy ? copy : std::string_view(desk_sheets[0]);
    const std::string name = formatted("{}!C5", sheet);
    const std::string context = formatted("{}!B5", sheet);
    const auto formula = formulas_.find(name);
    if (formula != formulas_.end() && !formula->second.starts_with('"')) return set(name, text(draw.pick(third_names)));
    std::string statements;
    // The statements that set returns have no line end, so one is added before the next.
    if (const auto read = formulas_.find(context); read == formulas_.end() || !read->second.starts_with(named_by_c5))
        statements = set(context, formatted(R"({}, "{}", "USD", "SOFR"))", named_by_c5, draw.pick(dates))) + "\n";
    return statements + set(name, draw.chance(0.5) ? "B5" : "B6");
}

std::string Book::copy_or_delete() {
    const auto on_copy = [](const std::string& cell) { return split(cell).first == copy; };
    // The exchange flips the flag and answers its old value: true means that the copy exists and
    // is now to be deleted. Everything recorded under its name goes with it, or the next copy
    // would inherit old formulas, undo history and protection.
    if (std::exchange(has_copy_, !has_copy_)) {
        std::erase_if(formulas_, [&](const auto& entry) { return on_copy(entry.first); });
        std::erase_if(earlier_, [&](const auto& entry) { return on_copy(entry.first); });
        std::erase_if(failing_, on_copy);
        protected_.erase(std::string(copy));
        // The text is made before renamed_ is cleared, since the sheet must be addressed by the
        // name it bears now, which may be "Spare trades".
        const std::string deleted = formatted("sheet {}\ndelete sheet\n", sheet_name(copy));
        // The next copy takes its name again.
        renamed_.erase(std::string(copy));
        return deleted;
    }
    // The copy is protected as its sheet is.
    if (protected_.contains(desk_sheets[0])) protected_.emplace(copy);
    // Collected first, so that formulas_ does not grow while it is being walked. The formulas are
    // taken unchanged: references without a sheet then mean the copy's own cells, and those to the
    // quotes still mean the one quotes sheet. The undo history is not copied.
    std::vector<std::pair<std::string, std::string>> copied;
    for (const auto& [cell, formula] : formulas_)
        if (const auto [sheet, address] = split(cell); sheet == desk_sheets[0])
            copied.emplace_back(formatted("{}!{}", copy, address), formula);
    for (auto& [cell, formula] : copied) {
        // This must come before the next line, which moves the cell's name away.
        if (failing_.contains(formatted("{}!{}", desk_sheets[0], split(cell).second))) failing_.insert(cell);
        formulas_.insert_or_assign(std::move(cell), std::move(formula));
    }
    return formatted("sheet {}\ncopy sheet {}\n", sheet_name(desk_sheets[0]), copy);
}

std::string Book::rename(Draw& draw) {
    const std::vector<std::string_view> all = sheets();
    const std::string_view sheet = all[draw.below(all.size())];
    // Taken before the toggle, because the statement has to select the sheet by its old name.
    const std::string_view before = sheet_name(sheet);
    if (renamed_.erase(std::string(sheet)) == 0) renamed_.emplace(sheet);
    return formatted("sheet {}\nrename sheet {}\n", before, sheet_name(sheet));
}

// Keys elsewhere in the class keep the original name, so a rename changes only renamed_ and no
// stored formula. The result may be a view of the argument, which must then outlive it.
std::string_view Book::sheet_name(std::string_view sheet) const {
    return renamed_.contains(sheet) ? other_name(sheet) : sheet;
}

// Puts the quotes sheet's present name into formulas: once it is renamed, "Quotes!D7, Quotes!E7"
// becomes "Market!D7, Market!E7". Stored formulas stay as they were, so renaming back needs no
// reverse step.
std::string Book::written(std::string_view text) const {
    const std::string from = formatted("{}!", desk_sheets[1]);
    const std::string to = formatted("{}!", sheet_name(desk_sheets[1]));
    std::string written;
    for (std::size_t at = 0;;) {
        const std::size_t found = text.find(from, at);
        // When nothing more is found, the length is larger than what remains and substr cuts it to
        // the end, so the tail is added before the return.
        written += text.substr(at, found - at);
        if (found == std::string_view::npos) return written;
        written += to;
        at = found + from.size();
    }
}

// The one place where set and undo change the model. It leaves the history alone, so that undo can
// use it without recording a new edit.
std::string Book::apply(const std::string& cell, const Entry& entry) {
    if (entry.is_failure)
        failing_.insert(cell);
    else
        failing_.erase(cell);
    const auto [sheet, address] = split(cell);
    // An empty formula stands for a blank cell: its key is removed, so that formulas_ holds no
    // blanks.
    if (entry.formula.empty()) {
        formulas_.erase(cell);
        return formatted("sheet {}\nclear {}", sheet_name(sheet), address);
    }
    formulas_[cell] = entry.formula;
    return formatted("sheet {}\n{} = {}", sheet_name(sheet), address, written(entry.formula));
}

std::string Book::set(const std::string& cell, const std::string& formula, bool is_failure) {
    const auto found = formulas_.find(cell);
    std::vector<Entry>& earlier = earlier_[cell];
    // Enough to undo a run of edits, and no more, so that the soak's own memory stays flat.
    if (earlier.size() == most_undos) earlier.erase(earlier.begin());
    // Saved before apply overwrites both the formula and the failing mark. A cell that was blank
    // is saved as an empty formula, which undo turns into a clear.
    earlier.push_back({found == formulas_.end() ? "" : found->second, failing_.contains(cell)});
    return apply(cell, {formula, is_failure});
}

// Each call goes one edit further back, and what it undoes cannot be redone. It answers nothing
// once the history is used up.
std::optional<std::string> Book::undo(const std::string& cell) {
    std::vector<Entry>& earlier = earlier_[cell];
    if (earlier.empty()) return std::nullopt;
    const Entry entry = std::move(earlier.back());
    earlier.pop_back();
    return apply(cell, entry);
}

// Answers a copy of the name, since apply may erase the cell from failing_ while it still uses the
// name it was given. The empty case is handled first because there is nothing to draw from.
std::optional<std::string> Book::any_failing(Draw& draw) const {
    if (failing_.empty()) return std::nullopt;
    return *std::next(failing_.begin(), static_cast<std::ptrdiff_t>(draw.below(failing_.size())));
}

std::string Book::statements() const {
    // The sheets are named before the first formula, as formulas on one sheet refer to another.
    std::string statements = sheets_statements();
    std::string_view current;
    // Kept in a local because current points into its keys.
    const std::map<std::string, std::string> all = formulas();
    for (const auto& [cell, formula] : all) {
        const auto [sheet, address] = split(cell);
        // Keys are sorted as text, so the cells of one sheet follow each other and it is selected
        // once. Within a sheet the order is not that of dependence: A12 is written before the B1
        // that it may read. The comparison uses original names, the statement the present one.
        if (sheet != current) statements += formatted("sheet {}\n", sheet_name(current = sheet));
        statements += formatted("{} = {}\n", address, written(formula));
    }
    return statements;
}

// The blocks' sheets are not listed, so renaming, protecting and hiding formulas pass them by
// unless they share one of these sheets.
std::vector<std::string_view> Book::sheets() const {
    std::vector<std::string_view> sheets(desk_sheets.begin(), desk_sheets.end());
    if (has_copy_) sheets.push_back(copy);
    return sheets;
}

std::string Book::protect_or_unprotect(Draw& draw) {
    const std::vector<std::string_view> all = sheets();
    const std::string_view sheet = all[draw.below(all.size())];
    // The erase tells whether the sheet was protected and lifts the protection in the model at
    // once.
    const bool was_protected = protected_.erase(std::string(sheet)) > 0;
    if (!was_protected) protected_.emplace(sheet);
    return formatted("sheet {}\n{} sheet\n", sheet_name(sheet), was_protected ? "unprotect" : "protect");
}

std::string Book::hide_formulas(Draw& draw) {
    const std::vector<std::string_view> all = sheets();
    const std::string_view sheet = all[draw.below(all.size())];
    const bool quotes = sheet == desk_sheets[1];
    // The top left cell falls within the sheet's area as areas gives it, but the block may reach
    // beyond: on the quotes, row 7 with 4 rows gives rows 8 to 11, where the area ends at 8.
    const auto row = static_cast<std::int32_t>(draw.below(quotes ? 8 : 48));
    const auto column = static_cast<std::int32_t>(draw.below(quotes ? 6 : 23));
    const auto rows = static_cast<std::int32_t>(1 + draw.below(quotes ? 4 : 24));
    const auto columns = static_cast<std::int32_t>(1 + draw.below(quotes ? 3 : 12));
    const std::string block = formatted("{}{}:{}{}", host::column_letters(column), row + 1,
                                        host::column_letters(column + columns - 1), row + rows);
    const bool is_protected = protected_.contains(sheet);
    // Excel refuses to change the format of locked-down cells on a protected sheet, so protection
    // is lifted around the statement and put back. The model's protected_ therefore stays as it
    // is.
    return formatted("sheet {}\n{}hide formulas {}\n{}", sheet_name(sheet), is_protected ? "unprotect sheet\n" : "",
                     block, is_protected ? "protect sheet\n" : "");
}

// Repeats the statement once for each protected sheet under its present name, and answers an empty
// text when none is protected.
std::string Book::on_protected_sheets(std::string_view statement) const {
    std::string statements;
    for (const std::string& sheet : protected_)
        statements += formatted("sheet {}\n{}\n", sheet_name(sheet), statement);
    return statements;
}

}  // namespace dravik::soak
