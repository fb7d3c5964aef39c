#include "tests/soak/comparison.hpp"

#include <algorithm>
#include <cstddef>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "dravik/core/format.hpp"
#include "host/formulas/address.hpp"
#include "tests/support/name_holders.hpp"
#include "tests/support/results.hpp"

namespace dravik::soak {
namespace {

/// A handle's numbers name the workbook, the sheet, the revision or the dispatch, which a fresh workbook cannot share.
/// Its kind and its words remain.
std::string without_handle_numbers(const std::string& text) {
    static const std::regex handle(R"(VJ(Object|Engine):[^\s",;]*)");
    if (text.find("VJ") == std::string::npos) return text;
    std::string plain;
    std::size_t copied = 0;
    for (auto match = std::sregex_iterator(text.begin(), text.end(), handle); match != std::sregex_iterator();
         ++match) {
        plain += text.substr(copied, static_cast<std::size_t>(match->position()) - copied);
        for (const char character : match->str())
            if (character < '0' || character > '9') plain += character;
        copied = static_cast<std::size_t>(match->position() + match->length());
    }
    return plain + text.substr(copied);
}

/// A message names a cell by its sheet's id, which a fresh workbook cannot share.
std::string without_sheet_ids(const std::string& text) {
    static const std::regex sheet(R"(sheet: \d+)");
    return std::regex_replace(without_handle_numbers(text), sheet, "sheet: ?");
}

/// The cells of a workbook that stand in a circle, which Excel does not calculate, and those that read them, directly
/// or not, by the browser's form Trades!R5C2.
struct Circles {
    std::set<std::string> members;
    std::set<std::string> readers;
};

std::string place_of(const host::Cell& cell) {
    return formatted("{}!R{}C{}", cell.sheet->name, cell.position.row + 1, cell.position.column + 1);
}

Circles circles_of(host::Excel& excel, const std::string& workbook) {
    Circles circles;
    const host::Workbook* book = excel.workbooks().find(workbook);
    if (!book) return circles;
    std::vector<host::Cell*> reached;
    for (const auto& sheet : book->sheets)
        for (auto& [position, cell] : sheet->cells)
            if (cell.formula && cell.is_circular && circles.members.insert(place_of(cell)).second)
                reached.push_back(&cell);
    while (!reached.empty()) {
        const host::Cell& cell = *reached.back();
        reached.pop_back();
        std::vector<host::Cell*> readers;
        cell.extent().for_each([&](host::Position position) { cell.sheet->readers.collect(position, readers); });
        for (host::Cell* reader : readers)
            if (!reader->is_circular && circles.readers.insert(place_of(*reader)).second) reached.push_back(reader);
    }
    return circles;
}

/// The statements that enter each formula of the books' circles again, as it stands, lifting the books' protection
/// meanwhile.
std::string circles_entered_again(host::Excel& excel, std::span<const Book> books) {
    std::string statements;
    for (const Book& book : books) {
        const host::Workbook* workbook = excel.workbooks().find(book.name());
        if (!workbook) continue;
        std::string entered;
        for (const auto& sheet : workbook->sheets)
            for (const auto& [position, cell] : sheet->cells)
                if (cell.formula && cell.is_circular)
                    entered += formatted("sheet {}\n{}{} = {}\n", sheet->name, host::column_letters(position.column),
                                         position.row + 1, cell.formula_text().substr(1));
        if (entered.empty()) continue;
        const std::string switched = formatted("book {}\n", book.name());
        statements += switched + book.on_protected_sheets("unprotect sheet") + entered + switched +
                      book.on_protected_sheets("protect sheet");
    }
    return statements;
}

/// Of an area as the book gives it, 'Trades'!A1:W48, the sheet's name and the area.
std::pair<std::string, host::Area> parsed_area(const std::string& area) {
    const std::size_t bang = area.rfind('!');
    const std::size_t colon = area.find(':', bang);
    const auto first = host::Position::parse(std::string_view(area).substr(bang + 1, colon - bang - 1));
    const auto last = host::Position::parse(std::string_view(area).substr(colon + 1));
    if (!first || !last || area.front() != '\'') throw SoakFault("the desk has an area that cannot be read: " + area);
    return {area.substr(1, bang - 2), host::Area{*first, *last}};
}

/// What a workbook shows: the cells of each area, the messages of those that failed, and the cells that hold the
/// names of kept objects. A cell in a circle shows what it showed before, or 0 in a fresh workbook, and so does what
/// reads it, from that: both are shown as standing in a circle or reading one, and the readers' messages are left
/// out. A cell in a circle is never called, so it holds nothing and has no message.
struct Sight {
    std::vector<host::Grid> areas;
    std::vector<std::string> messages;
    std::map<std::string, std::vector<std::string>> holders;
    std::set<std::string> circles;

    friend bool operator==(const Sight&, const Sight&) = default;
};

Sight sight_of(host::Excel& excel, const std::string& workbook, const Book& book) {
    must(excel.activate_workbook(workbook));
    Sight sight;
    const Circles circles = circles_of(excel, workbook);
    for (const std::string& area : book.areas()) {
        sight.areas.push_back(host::to_grid(must(excel.evaluate(area))));
        host::Grid& grid = sight.areas.back();
        for (host::Value& value : grid.values)
            if (auto* text = std::get_if<std::string>(&value)) *text = without_handle_numbers(*text);
        if (circles.members.empty()) continue;
        const auto [sheet, cells] = parsed_area(area);
        for (std::int32_t row = 0; row < grid.rows; ++row)
            for (std::int32_t column = 0; column < grid.columns; ++column) {
                const std::string place =
                    formatted("{}!R{}C{}", sheet, cells.first.row + row + 1, cells.first.column + column + 1);
                host::Value& value = grid.values[static_cast<std::size_t>(row * grid.columns + column)];
                if (circles.members.contains(place))
                    value = std::string("(in a circle)");
                else if (circles.readers.contains(place))
                    value = std::string("(reads a circle)");
            }
    }
    const auto snapshot =
        nlohmann::json::parse(excel.exports().take(companion::send(excel.exports().vj_browser_snapshot, workbook)));
    if (!snapshot.at("error").get<std::string>().empty())
        throw SoakFault("the browser refused " + workbook + ": " + snapshot.dump());
    for (const auto& diagnostic : snapshot.value("diagnostics", nlohmann::json::array())) {
        const std::string place = formatted("{}!R{}C{}", diagnostic.at("sheet").get<std::string>(),
                                            diagnostic.at("row").get<int>(), diagnostic.at("column").get<int>());
        if (circles.readers.contains(place)) continue;
        sight.messages.push_back(
            formatted("{}: {}", place, without_sheet_ids(diagnostic.at("message").get<std::string>())));
    }
    add_name_holders(snapshot, "", sight.holders);
    sight.circles = circles.members;
    return sight;
}

/// A cell in a circle holds no name, whatever a rival explains.
void check_circles_hold_nothing(std::string_view workbook, const Sight& sight) {
    for (const auto& [name, cells] : sight.holders)
        for (const std::string& cell : cells)
            if (sight.circles.contains(cell))
                throw SoakFault(formatted("in {}, {} stands in a circle and yet holds {}", workbook, cell, name));
}

std::string text_of(const Book& book, const Sight& sight) {
    std::string text = book.name() + "\n";
    for (const host::Grid& area : sight.areas) {
        for (const host::Value& value : area.values)
            text += host::literal_text(value) + ";";
        text += "\n";
    }
    for (const std::string& message : sight.messages)
        text += message + "\n";
    for (const auto& [name, cells] : sight.holders) {
        text += name + ":";
        for (const std::string& cell : cells)
            text += " " + cell;
        text += "\n";
    }
    return text;
}

/// The holder's cell, in the browser's form Sheet1!R2C3, of a refusal "object name 'usd' is already defined in
/// Sheet1!C2; choose another name", with the name; none for another message.
std::optional<std::pair<std::string, std::string>> refused_name_and_holder(const std::string& message) {
    static const std::regex refusal(
        R"(object name '(.*)' is already defined in (?:'((?:[^']|'')*)'|([^'!]+))!([A-Z]+)(\d+); choose another name)");
    std::smatch parts;
    if (!std::regex_search(message, parts, refusal)) return std::nullopt;
    std::string sheet = parts[2].matched ? std::regex_replace(parts[2].str(), std::regex("''"), "'") : parts[3].str();
    const auto column = host::parse_column(parts[4].str());
    if (!column) return std::nullopt;
    return std::pair(parts[1].str(), formatted("{}!R{}C{}", sheet, parts[5].str(), *column + 1));
}

/// The worksheet function that a formula of the desk calls first, as VJ.CONTEXT.CREATE.
std::string_view first_function(std::string_view formula) {
    return formula.substr(0, formula.find('('));
}

/// Each formula of the book, by its cell in the browser's form.
std::map<std::string, std::string> formulas_by_place(const Book& book) {
    std::map<std::string, std::string> formulas;
    for (const auto& [cell, formula] : book.formulas()) {
        const std::size_t bang = cell.find('!');
        const auto position = host::Position::parse(std::string_view(cell).substr(bang + 1));
        if (!position) throw SoakFault("the desk has a cell that cannot be read: " + cell);
        formulas.emplace(formatted("{}!R{}C{}", book.sheet_name(std::string_view(cell).substr(0, bang)),
                                   position->row + 1, position->column + 1),
                         formula);
    }
    return formulas;
}

/// Every refusal names a cell that holds the name now, as an object of a kind that the refused cell's function
/// defines: one that a cell calling that function holds.
void check_refusals(const Book& book, const Sight& sight) {
    const std::map<std::string, std::string> formulas = formulas_by_place(book);
    std::map<std::string_view, std::set<std::string>> kinds_by_function;
    for (const auto& [kind_and_name, cells] : sight.holders)
        for (const std::string& cell : cells)
            if (const auto formula = formulas.find(cell); formula != formulas.end())
                kinds_by_function[first_function(formula->second)].insert(
                    kind_and_name.substr(0, kind_and_name.find(':')));
    for (const std::string& message : sight.messages) {
        const auto refused = refused_name_and_holder(message);
        if (!refused) continue;
        const auto& [name, holder] = *refused;
        const auto formula = formulas.find(message.substr(0, message.find(": ")));
        const auto kinds = formula == formulas.end() ? kinds_by_function.end()
                                                     : kinds_by_function.find(first_function(formula->second));
        const bool holds =
            kinds != kinds_by_function.end() && std::ranges::any_of(kinds->second, [&](const auto& kind) {
                const auto cells = sight.holders.find(kind + ":" + name);
                return cells != sight.holders.end() && std::ranges::find(cells->second, holder) != cells->second.end();
            });
        if (!holds)
            throw SoakFault(formatted("in {}, {} names a cell that does not hold the name as the kind that it defines",
                                      book.name(), message));
    }
}

/// A name is held by one cell at most, for a rival is refused while the name is held.
void check_one_holder(std::string_view workbook, const Sight& sight) {
    for (const auto& [name, cells] : sight.holders)
        if (cells.size() > 1)
            throw SoakFault(formatted("in {}, {} has two holders: {}", workbook, name, listed(cells)));
}

struct Counts {
    std::uint64_t jobs = 0;
    std::uint64_t definitions = 0;
    std::uint64_t pending = 0;

    friend bool operator==(const Counts&, const Counts&) = default;
};

Counts counts(host::Excel& excel) {
    const auto metrics = nlohmann::json::parse(excel.exports().take(excel.exports().vj_engine_metrics()));
    return {metrics.at("subscriptions"), metrics.at("definitions"), metrics.at("pending")};
}

std::string describe(const Counts& counts) {
    return formatted("{} jobs, {} definitions, {} pending", counts.jobs, counts.definitions, counts.pending);
}

/// Where the two differ, one of them fails, or is empty as what a failing formula would have spilt into. What a
/// cell fails with may differ too.
bool differ_only_in_failures(const Sight& edited, const Sight& fresh) {
    const auto shows_nothing = [](const host::Value& value) {
        return std::holds_alternative<host::CellError>(value) || std::holds_alternative<host::Blank>(value);
    };
    for (std::size_t area = 0; area < edited.areas.size(); ++area)
        for (std::size_t at = 0; at < edited.areas[area].values.size(); ++at) {
            const host::Value& one = edited.areas[area].values[at];
            const host::Value& other = fresh.areas[area].values[at];
            if (one != other && !shows_nothing(one) && !shows_nothing(other)) return false;
        }
    return true;
}

std::string differences(const Book& book, const Sight& edited, const Sight& fresh) {
    std::string text = formatted("{} differs from a fresh calculation of its formulas\n", book.name());
    const std::vector<std::string> areas = book.areas();
    for (std::size_t area = 0; area < areas.size(); ++area) {
        const host::Grid& cells = edited.areas[area];
        for (std::int32_t row = 0; row < cells.rows; ++row)
            for (std::int32_t column = 0; column < cells.columns; ++column) {
                const auto at = static_cast<std::size_t>(row * cells.columns + column);
                const host::Value& other = fresh.areas[area].values[at];
                if (cells.values[at] == other) continue;
                text += formatted("  {} of {}, row {}, column {}: edited {}, fresh {}\n", areas[area], book.name(),
                                  row + 1, column + 1, host::literal_text(cells.values[at]), host::literal_text(other));
            }
    }
    for (const auto& [name, cells] : edited.holders) {
        const auto other = fresh.holders.find(name);
        if (other == fresh.holders.end() || other->second != cells)
            text += formatted("  {} is held by {}, and in the fresh one by {}\n", name, listed(cells),
                              listed(other == fresh.holders.end() ? std::vector<std::string>() : other->second));
    }
    if (edited.messages != fresh.messages) {
        text += "  messages of the edited workbook:\n";
        for (const std::string& message : edited.messages)
            text += "    " + message + "\n";
        text += "  of the fresh one:\n";
        for (const std::string& message : fresh.messages)
            text += "    " + message + "\n";
    }
    return text;
}

}  // namespace

std::string listed(const std::vector<std::string>& cells) {
    std::string list;
    for (const std::string& cell : cells)
        list += (list.empty() ? "" : ", ") + cell;
    return list.empty() ? std::string("none") : list;
}

std::set<std::string> cells_in_circles(host::Excel& excel, std::span<const Book> books) {
    std::set<std::string> cells;
    for (const Book& book : books)
        for (const std::string& cell : circles_of(excel, book.name()).members)
            cells.insert(formatted("{}:{}", book.name(), cell));
    return cells;
}

std::map<std::string, std::vector<std::string>> name_holders(host::Excel& excel, std::span<const Book> books) {
    std::map<std::string, std::vector<std::string>> holders;
    for (const Book& book : books) {
        const auto snapshot = nlohmann::json::parse(
            excel.exports().take(companion::send(excel.exports().vj_browser_snapshot, book.name())));
        add_name_holders(snapshot, book.name() + ":", holders);
    }
    return holders;
}

std::map<std::string, std::string> cell_messages(host::Excel& excel, std::span<const Book> books) {
    std::map<std::string, std::string> messages;
    for (const Book& book : books) {
        const auto snapshot = nlohmann::json::parse(
            excel.exports().take(companion::send(excel.exports().vj_browser_snapshot, book.name())));
        for (const auto& diagnostic : snapshot.value("diagnostics", nlohmann::json::array()))
            messages.emplace(formatted("{}:{}!R{}C{}", book.name(), diagnostic.at("sheet").get<std::string>(),
                                       diagnostic.at("row").get<int>(), diagnostic.at("column").get<int>()),
                             diagnostic.at("message").get<std::string>());
    }
    return messages;
}

std::string compare_with_fresh(Performer& performer, std::span<const Book> books, Draw& draw, const Events& events,
                               Compared& compared) {
    host::Excel& excel = performer.excel();
    const auto start = Clock::now();
    const std::string calculation = draw.chance(0.1) ? "calc full\n" : "calc\n";
    // The add-in heard of no change made while events were off, and is to follow the workbooks at the timer's first
    // pass once Excel is idle.
    performer.come_to_rest(events.were_off ? calculation + "timer\ncalc\n" : calculation);
    // The add-in looks for circles after the calculations that Excel tells of, and with events left off it tells of
    // none: a circle closed meanwhile is followed once events are on again and Excel calculates it, as here where the
    // circle's formulas are entered again.
    if (events.off) {
        const std::string entered_again = circles_entered_again(excel, books);
        if (!entered_again.empty()) {
            performer.come_to_rest("events on\n" + entered_again + "calc\ntimer\ncalc\n");
            performer.perform("events off\n");
        }
    }
    // The fresh copies are no part of a repetition.
    const std::size_t since_last = performer.mark();
    compared.longest_rest = std::max(compared.longest_rest, Seconds(Clock::now() - start));
    const Counts edited_counts = counts(excel);
    if (edited_counts.pending != 0) throw SoakFault("at rest, yet " + describe(edited_counts));
    std::vector<Sight> edited;
    std::string fresh;
    for (const Book& book : books) {
        edited.push_back(sight_of(excel, book.name(), book));
        check_one_holder(book.name(), edited.back());
        check_circles_hold_nothing(book.name(), edited.back());
        check_refusals(book, edited.back());
        fresh += formatted("book Fresh{}\n{}", book.name(), book.statements());
    }
    // The truth is what a workbook shows whose every change the add-in heard.
    performer.come_to_rest((events.off ? "events on\n" : "") + fresh + "calc\n");
    performer.forget_since(since_last);
    bool all_agree = true;
    for (std::size_t at = 0; at < books.size(); ++at) {
        const Sight copy = sight_of(excel, "Fresh" + books[at].name(), books[at]);
        check_one_holder("the fresh copy of " + books[at].name(), copy);
        check_circles_hold_nothing("the fresh copy of " + books[at].name(), copy);
        if (copy == edited[at]) continue;
        all_agree = false;
        // A cell refused a name may fail for another reason first when the name is still free, as in Excel's
        // order it can be. Where a name is held by another cell, its readers fail and the other's do not.
        const bool rivals_agree = copy.areas == edited[at].areas && copy.holders == edited[at].holders;
        const bool held_elsewhere = copy.holders != edited[at].holders && differ_only_in_failures(edited[at], copy);
        if (!books[at].has_rivals() || !(rivals_agree || held_elsewhere))
            throw SoakFault(differences(books[at], edited[at], copy));
        compared.held_elsewhere += held_elsewhere ? 1 : 0;
    }
    for (const Sight& sight : edited) {
        for (const host::Grid& area : sight.areas)
            for (const host::Value& value : area.values) {
                compared.cells += std::holds_alternative<host::Blank>(value) ? 0 : 1;
                compared.numbers += std::holds_alternative<double>(value) ? 1 : 0;
                compared.errors += std::holds_alternative<host::CellError>(value) ? 1 : 0;
            }
    }
    const Counts both = counts(excel);
    const Counts doubled{2 * edited_counts.jobs, 2 * edited_counts.definitions, 0};
    // Where a name is held by another cell, other cells fail, and the engine has other work. What reads a circle
    // reads what the circle's cells showed, which in a fresh workbook is 0, and so may wait for other jobs; a cell in
    // a circle still defines nothing.
    const bool circles_read =
        std::ranges::any_of(books, [&](const Book& book) { return !circles_of(excel, book.name()).readers.empty(); });
    if (all_agree && (circles_read ? both.definitions != doubled.definitions : both != doubled))
        throw SoakFault(formatted("the edited workbooks hold {}, and fresh copies beside them make {}",
                                  describe(edited_counts), describe(both)));
    std::string closing;
    for (const Book& book : books)
        closing += formatted("book Fresh{}\nclose\n", book.name());
    performer.perform(closing + "calc\n" + (events.off ? "events off\n" : ""));
    performer.forget_since(since_last);
    if (counts(excel) != edited_counts)
        throw SoakFault(formatted("closing the fresh copies left {} where there were {}", describe(counts(excel)),
                                  describe(edited_counts)));
    ++compared.comparisons;
    std::string seen;
    for (std::size_t at = 0; at < books.size(); ++at)
        seen += text_of(books[at], edited[at]);
    std::string state;
    for (const Book& book : books)
        state += formatted("book {}\n{}", book.name(), book.statements());
    performer.hold(std::move(state), events.off ? "events off\n" : "");
    compared.most_jobs = std::max(compared.most_jobs, edited_counts.jobs);
    compared.most_definitions = std::max(compared.most_definitions, edited_counts.definitions);
    return seen;
}

}  // namespace dravik::soak
