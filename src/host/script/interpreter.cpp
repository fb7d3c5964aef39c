/*
 * Carries out script statements one at a time: the leading keyword picks a handler, which parses
 * the rest from the same scanner and acts on the Excel object. A statement without a known keyword
 * is tried as an edit of one cell. Remembered values and the last reply of the companion outlive
 * their statement and can be recalled by name in later expressions. Printing, remembering,
 * requests and expectations calculate before they evaluate. A statement that cannot be carried out
 * gives an error, while an expectation that is not met gives a text.
 */
#include "host/script/interpreter.hpp"

#include <algorithm>
#include <array>
#include <chrono>
#include <utility>

#include "dravik/core/text.hpp"
#include "host/script/output.hpp"
#include "host/workbooks/evaluation.hpp"

namespace dravik::host {
namespace {

constexpr std::string_view reply_name = "reply";

/// What follows "reply" and its dot; none for any other name.
std::optional<std::string_view> reply_path(std::string_view name) {
    // Without a dot, find answers npos, which min turns into the name's length. So "reply" and
    // "reply." both give an empty path, "reply.rows.0" gives "rows.0", and "replyx" gives none.
    const std::size_t dot = std::min(name.find('.'), name.size());
    if (name.substr(0, dot) != reply_name) return std::nullopt;
    return name.substr(std::min(dot + 1, name.size()));
}

/// The rest of the statement, without its quotes if it has them.
Result<std::string> parse_name(Scanner& scanner) {
    if (scanner.peek() != '"') return std::string(scanner.rest());
    DRAVIK_TRY(std::string name, scanner.quoted('"'));
    DRAVIK_CHECK(scanner.require_end());
    return name;
}

/// "rows 3:5", "column B", or several areas at once, "rows 3,7:8".
Result<std::vector<Band>> parse_bands(Scanner& scanner) {
    const bool rows = scanner.take_keyword("rows") || scanner.take_keyword("row");
    if (!rows && !scanner.take_keyword("columns") && !scanner.take_keyword("column"))
        return scanner.expected("'rows' or 'columns'");
    const auto parse_line = rows ? parse_row : parse_column;
    std::vector<Band> bands;
    do {
        // Without a colon the line is both ends of its band. Rows 3:5 make a band of 5 - 3 + 1 = 3
        // lines, and 5:3 is refused rather than turned round.
        const auto first = parse_line(scanner.word());
        const auto last = scanner.take(":") ? parse_line(scanner.word()) : first;
        if (!first || !last || *last < *first)
            return fail::parsing("expected {}", rows ? "rows, as in 3:5 or 3,7" : "columns, as in B:C or B,D");
        bands.push_back({rows ? Band::Axis::Rows : Band::Axis::Columns, *first, *last - *first + 1});
    } while (scanner.take(","));
    DRAVIK_CHECK(scanner.require_end());
    return bands;
}

Result<Relation> parse_relation(Scanner& scanner) {
    if (scanner.take("=")) return Relation::Equal;
    // Must be tried before "<", or "<> 3" would be read as Less with "> 3" left over.
    if (scanner.take("<>")) return Relation::Unequal;
    if (scanner.take("<")) return Relation::Less;
    if (scanner.take(">")) return Relation::Greater;
    if (scanner.take_keyword("starts")) return Relation::StartsWith;
    if (scanner.take_keyword("contains")) return Relation::Contains;
    // The callers have already tried 'fails' and 'empty', so the message lists them beside the
    // relations.
    return scanner.expected("'=', '<>', '<', '>', 'starts', 'contains', 'empty' or 'fails'");
}

}  // namespace

// Expectations take their own path because they alone can answer a text; other statements answer
// none on success. Handlers that do not check the end of the statement themselves rely on the
// check here, which comes after they have acted.
Result<std::optional<std::string>> Interpreter::run(std::string_view statement) {
    Scanner scanner(statement);
    if (scanner.take_keyword("expect")) return expect(scanner);
    DRAVIK_CHECK(command(scanner));
    DRAVIK_CHECK(scanner.require_end());
    return std::nullopt;
}

Result<> Interpreter::command(Scanner& scanner) {
    // Parses the name first and calls the given member function only if that succeeds, so a badly
    // quoted name changes nothing.
    const auto with_name = [&](Result<> (Excel::*action)(std::string_view)) {
        return parse_name(scanner).and_then([&](const std::string& name) { return (excel_.*action)(name); });
    };
    if (scanner.take_keyword("clear")) return clear(scanner);
    if (scanner.take_keyword("book")) return with_name(&Excel::activate_workbook);
    if (scanner.take_keyword("sheet")) return with_name(&Excel::activate_sheet);
    if (scanner.take_keyword("rename"))
        return scanner.require("sheet ").and_then([&] { return with_name(&Excel::rename_sheet); });
    if (scanner.take_keyword("save"))
        return scanner.require("as ").and_then([&] { return with_name(&Excel::save_as); });
    if (scanner.take_keyword("copy"))
        return scanner.require("sheet ").and_then([&] { return with_name(&Excel::copy_sheet); });
    if (scanner.take_keyword("protect")) return protect(scanner, true);
    if (scanner.take_keyword("unprotect")) return protect(scanner, false);
    if (scanner.take_keyword("hide")) return hide(scanner);
    if (scanner.take_keyword("move")) return move(scanner);
    if (scanner.take_keyword("insert")) return insert(scanner);
    if (scanner.take_keyword("delete")) return remove(scanner);
    if (scanner.take_keyword("close")) return close(scanner);
    if (scanner.take_keyword("reopen")) return scanner.require_end().map([&] { excel_.reopen_workbook(); });
    if (scanner.take_keyword("calculation")) return calculation(scanner);
    if (scanner.take_keyword("events")) return events(scanner);
    if (scanner.take_keyword("calc")) return calc(scanner);
    if (scanner.take_keyword("timer")) return timer(scanner);
    if (scanner.take_keyword("macro")) return macro(scanner, true);
    if (scanner.take_keyword("end")) {
        if (!scanner.take_keyword("macro")) return scanner.expected("'macro'");
        return macro(scanner, false);
    }
    if (scanner.take_keyword("companion")) return companion(scanner);
    if (scanner.take_keyword("style")) return style(scanner);
    if (scanner.take_keyword("print")) return print(scanner);
    if (scanner.take_keyword("remember")) return remember(scanner);
    if (scanner.take_keyword("request")) return request(scanner);
    return edit(scanner);
}

Result<> Interpreter::edit(Scanner& scanner) {
    // Looks ahead on a copy, so the scanner itself stays at the start. An edit begins with a
    // position such as B2, a sheet's name before '!', or a quoted sheet's name. Anything else,
    // such as a misspelt keyword, is reported here as no statement instead of as a bad reference.
    if (Scanner ahead = scanner; !Position::parse(ahead.word()) && ahead.peek() != '!' && ahead.peek() != '\'')
        return scanner.expected("a statement");
    Names scope = names();
    DRAVIK_TRY(const Reference target, parse_reference(scanner, scope));
    if (target.area.size() > 1 || target.is_spill) return fail::parsing("an edit names one cell");
    DRAVIK_CHECK(scanner.require("="));
    // The right side is parsed in the scope of the target's sheet, so in `Data!A1 = B2` the B2 is
    // the one on Data, whichever sheet is active.
    scope.sheet = target.sheet;
    DRAVIK_TRY(Expression expression, parse_expression(scanner, scope));
    DRAVIK_CHECK(scanner.require_end());
    return excel_.enter(*target.sheet, target.area.first, std::move(expression));
}

// Takes several references one after another. Each is cleared before the next is parsed, so an
// error in a later one leaves the earlier ones cleared.
Result<> Interpreter::clear(Scanner& scanner) {
    do {
        DRAVIK_TRY(const Reference target, parse_reference(scanner, names()));
        // Falls back to the area as written when area_of has none for the reference.
        DRAVIK_CHECK(excel_.clear(*target.sheet, area_of(target).value_or(target.area)));
    } while (!scanner.at_end());
    return {};
}

Result<> Interpreter::protect(Scanner& scanner, bool is_protected) {
    if (!scanner.take_keyword("sheet")) return scanner.expected("'sheet'");
    // The end is checked before acting, so a statement with trailing text leaves the protection as
    // it was.
    DRAVIK_CHECK(scanner.require_end());
    excel_.protect_sheet(is_protected);
    return {};
}

Result<> Interpreter::hide(Scanner& scanner) {
    if (!scanner.take_keyword("formulas")) return scanner.expected("'formulas'");
    // Works reference by reference like clear, so those before a faulty one are already hidden
    // when the error is returned.
    do {
        DRAVIK_TRY(const Reference target, parse_reference(scanner, names()));
        DRAVIK_CHECK(excel_.hide_formulas(*target.sheet, area_of(target).value_or(target.area)));
    } while (!scanner.at_end());
    return {};
}

Result<> Interpreter::move(Scanner& scanner) {
    DRAVIK_TRY(const Reference from, parse_reference(scanner, names()));
    if (!scanner.take_keyword("to")) return scanner.expected("'to'");
    // The destination is parsed in the scope of the source's sheet: `move Data!A1 to C3` stays on
    // Data. Naming another sheet explicitly is refused below.
    DRAVIK_TRY(const Reference to, parse_reference(scanner, {from.sheet, names().find_sheet}));
    if (to.sheet != from.sheet || to.area.size() > 1) return fail::parsing("cells move to one cell of their sheet");
    // Stays empty unless `paste first` or `cut first` is written, which leaves the choice to
    // Excel's move.
    std::optional<Excel::MoveOrder> order;
    if (scanner.take_keyword("paste")) {
        if (!scanner.take_keyword("first")) return scanner.expected("'first'");
        order = Excel::MoveOrder::PasteFirst;
    } else if (scanner.take_keyword("cut")) {
        if (!scanner.take_keyword("first")) return scanner.expected("'first'");
        order = Excel::MoveOrder::CutFirst;
    }
    DRAVIK_CHECK(scanner.require_end());
    return excel_.move(*from.sheet, area_of(from).value_or(from.area), to.area.first, order);
}

Result<> Interpreter::insert(Scanner& scanner) {
    // All bands of a statement go to Excel in one call. `insert rows 3,7:8` passes two bands, of
    // one line and of two, with the places as written; nothing here shifts the second by the
    // first.
    DRAVIK_TRY(std::vector<Band> bands, parse_bands(scanner));
    return excel_.insert(std::move(bands));
}

Result<> Interpreter::remove(Scanner& scanner) {
    if (scanner.take_keyword("sheet")) return scanner.require_end().and_then([&] { return excel_.delete_sheet(); });
    return parse_bands(scanner).and_then([&](std::vector<Band> bands) { return excel_.remove(std::move(bands)); });
}

Result<> Interpreter::close(Scanner& scanner) {
    if (scanner.take_keyword("cancelled"))
        excel_.cancel_close();
    else
        excel_.close_workbook();
    return {};
}

Result<> Interpreter::calc(Scanner& scanner) {
    const auto start = std::chrono::steady_clock::now();
    // The words are optional but keep this order: `calc full start` marks everything dirty and
    // then starts without waiting. The clock already runs, so the marking is part of the time
    // taken.
    if (scanner.take_keyword("full")) excel_.mark_all_dirty();
    const bool waits = !scanner.take_keyword("start");
    DRAVIK_CHECK(scanner.require_end());
    DRAVIK_CHECK(waits ? excel_.calculate() : excel_.start_calculation());
    const std::chrono::duration<double, std::milli> taken = std::chrono::steady_clock::now() - start;
    // The time is put out for JSON only. After `start` it covers the starting call and not the
    // whole calculation.
    if (console_.is_json) console_.output(text_of(Json{{"calc_ms", taken.count()}}) + '\n');
    return {};
}

Result<> Interpreter::calculation(Scanner& scanner) {
    constexpr std::array modes{std::pair{"automatic", Calculation::Automatic}, std::pair{"manual", Calculation::Manual},
                               std::pair{"semiautomatic", Calculation::Semiautomatic}};
    for (const auto& [word, mode] : modes) {
        if (!scanner.take_keyword(word)) continue;
        excel_.set_calculation(mode);
        return {};
    }
    return scanner.expected("'automatic', 'manual' or 'semiautomatic'");
}

Result<> Interpreter::events(Scanner& scanner) {
    const bool enabled = scanner.take_keyword("on");
    if (!enabled && !scanner.take_keyword("off")) return scanner.expected("'on' or 'off'");
    excel_.enable_events(enabled);
    return {};
}

Result<> Interpreter::macro(Scanner& scanner, bool begins) {
    DRAVIK_CHECK(scanner.require_end());
    // Macros do not nest. The state must differ from the one asked for, so a second `macro` and an
    // `end macro` without a beginning both fail.
    if (begins == excel_.runs_macro()) return fail::parsing("{}", begins ? "a macro runs already" : "no macro runs");
    if (begins)
        excel_.begin_macro();
    else
        excel_.end_macro();
    return {};
}

Result<> Interpreter::timer(Scanner& scanner) {
    if (excel_.runs_macro()) return fail::parsing("no timer message arrives while a macro runs");
    // `timer` alone ticks once and `timer 5` five times; `timer 0` is accepted and does nothing.
    const std::optional<std::uint32_t> count = scanner.at_end() ? 1 : parse_integer<std::uint32_t>(scanner.word());
    if (!count) return fail::parsing("expected a number of ticks");
    for (std::uint32_t i = 0; i < *count; ++i)
        excel_.tick();
    return {};
}

Result<> Interpreter::companion(Scanner& scanner) {
    const bool attached = scanner.take_keyword("on");
    if (!attached && !scanner.take_keyword("off")) return scanner.expected("'on' or 'off'");
    excel_.set_companion(attached);
    return {};
}

Result<> Interpreter::style(Scanner& scanner) {
    const bool is_r1c1 = scanner.take_keyword("R1C1");
    if (!is_r1c1 && !scanner.take_keyword("A1")) return scanner.expected("'A1' or 'R1C1'");
    excel_.workbooks().reference_style = is_r1c1 ? ReferenceStyle::R1C1 : ReferenceStyle::A1;
    return {};
}

Result<> Interpreter::print(Scanner& scanner) {
    // One calculation serves all items of the statement.
    DRAVIK_CHECK(excel_.calculate());
    do {
        // Looks ahead on a copy, so that an `@` belonging to another name stays in place for
        // parse_expression. A reply is taken out here because it is printed as JSON with its
        // structure; through an expression an object would arrive as a single text.
        if (Scanner ahead = scanner; ahead.take("@") && reply_path(ahead.word())) {
            scanner.take("@");
            DRAVIK_CHECK(print_reply(scanner.word()));
        } else {
            DRAVIK_TRY(const Expression expression, parse_expression(scanner, names()));
            print_expression(expression);
        }
    } while (!scanner.at_end());
    return {};
}

// The name must be "reply" or begin with "reply.", since the path is dereferenced unchecked; print
// tests this before it calls.
Result<> Interpreter::print_reply(std::string_view name) {
    DRAVIK_TRY(const Json part, requests_.reply(*reply_path(name)));
    const std::string reference = formatted("@{}", name);
    console_.output(console_.is_json ? text_of(Json{{"ref", reference}, {"value", part}}) + '\n'
                                     : formatted("{}  {}\n", reference, text_of(part, 2)));
    return {};
}

void Interpreter::print_expression(const Expression& expression) {
    // The reference is only a view of the expression's text, so the expression has to outlive what
    // is printed from it.
    Printed printed{expression.text, to_grid(excel_.evaluate(expression))};
    printed.is_range = printed.grid.values.size() > 1;
    if (const Reference* reference = expression.only<Reference>()) {
        // For a bare reference the way it is written decides, not its size: `A1:A1` is a range
        // though it holds one value, and `A1` is not. Other expressions keep the rule above, by
        // which more than one value makes a range.
        printed.is_range = reference->is_spill || expression.text.find(':') != std::string::npos;
        // Counts the cells in the order for_each visits them, which has to be the order of the
        // grid's values. Row by row in three columns, place 4 is the middle cell of the second
        // row. Cells without a message are counted too, or later messages would slip to the wrong
        // cell.
        std::size_t place = 0;
        area_of(*reference).value_or(reference->area).for_each([&](Position position) {
            std::string message = diagnostics_.of(*reference->sheet, position);
            if (!message.empty()) printed.messages.emplace(place, std::move(message));
            ++place;
        });
    }
    console_.output(console_.is_json ? json_form(printed) : plain_form(printed));
}

Result<> Interpreter::remember(Scanner& scanner) {
    const std::string name(scanner.word());
    // Names under `reply` are refused because recall looks there first, and a value remembered
    // under such a name could never be read back.
    if (name.empty() || reply_path(name)) return fail::parsing("expected a name other than '{}'", reply_name);
    DRAVIK_CHECK(scanner.require("="));
    DRAVIK_CHECK(excel_.calculate());
    // Keeps the evaluated operand and not the expression. It is evaluated before the old entry is
    // replaced, so `remember n = @n + 1` builds on the earlier n.
    DRAVIK_TRY(Operand value, evaluate(scanner));
    remembered_.insert_or_assign(name, std::move(value));
    return {};
}

Result<> Interpreter::request(Scanner& scanner) {
    // The companion calls from Excel's messages, which wait for the macro to return.
    if (excel_.runs_macro()) return fail::parsing("no call of the companion arrives while a macro runs");
    const std::string kind = to_lower(scanner.word());
    DRAVIK_CHECK(excel_.calculate());
    Json fields = Json::object();
    if (scanner.take("(")) {
        do {
            const std::string field(scanner.word());
            DRAVIK_CHECK(scanner.require("="));
            DRAVIK_TRY(const Operand value, evaluate(scanner));
            // Each field is an expression of its own, cut to its first value: a range A1:B2 sends
            // that of A1 alone. A field given twice keeps the later value.
            fields[field] = json_of(first_value(value));
        } while (scanner.take(","));
        DRAVIK_CHECK(scanner.require(")"));
    }
    // Checked before sending, so a statement with trailing text never reaches the companion.
    DRAVIK_CHECK(scanner.require_end());
    return requests_.send(kind, std::move(fields));
}

// Evaluates the subject before the condition is parsed, then answers how they differ. An error
// result means that the statement could not be carried out, which is not the same as an
// expectation that failed.
Result<std::optional<std::string>> Interpreter::expect(Scanner& scanner) {
    DRAVIK_TRY(const Expression subject, parse_expression(scanner, names()));
    DRAVIK_CHECK(excel_.calculate());
    const Grid actual = to_grid(excel_.evaluate(subject));
    // Only a single error value counts as an error here. An array with errors among its values
    // does not, and no message is looked up for it.
    const bool is_error = actual.values.size() == 1 && std::holds_alternative<CellError>(actual.values.front());
    const std::string message = is_error ? message_of(subject) : "";

    std::optional<std::string> failure;
    if (scanner.take_keyword("fails")) {
        DRAVIK_TRY(const std::string part, scanner.quoted('"'));
        // Needs both an error and a diagnostic that contains the quoted part. An empty part
        // accepts any error. A subject that is not a bare reference has no message, so only an
        // empty part can fit it.
        if (!is_error || message.find(part) == std::string::npos)
            failure = formatted("found {}", literal_text(actual.values.front()));
    } else {
        DRAVIK_TRY(const Comparison wanted, comparison(scanner));
        failure = wanted.failure_of(actual);
    }
    DRAVIK_CHECK(scanner.require_end());
    // Counts expectations that were judged, met or not; those that stopped at an error above are
    // left out.
    ++expectation_count_;
    // Adds the diagnostic of the error found, so that the failure also tells why the cell holds an
    // error.
    if (failure && is_error) *failure += formatted(" ({})", message.empty() ? "no diagnostic" : message);
    return failure;
}

Result<Comparison> Interpreter::comparison(Scanner& scanner) {
    // Emptiness is equality with a single blank value, so it goes through the same comparison as
    // the rest.
    if (scanner.take_keyword("empty")) return Comparison{Relation::Equal, to_grid(Value())};
    DRAVIK_TRY(const Relation relation, parse_relation(scanner));
    DRAVIK_TRY(Operand expected, evaluate(scanner));
    Comparison wanted{relation, to_grid(std::move(expected))};
    // After other relations `within` is not taken, and the caller's check for the end of the
    // statement then refuses it.
    if ((relation == Relation::Equal || relation == Relation::Unequal) && scanner.take_keyword("within")) {
        DRAVIK_TRY(const Operand tolerance, evaluate(scanner));
        // Points into the operand, which therefore has to stay a named local. Text, blanks and
        // errors are not doubles and are refused; zero is allowed. Of an array the first value is
        // used.
        const auto* number = std::get_if<double>(&first_value(tolerance));
        if (!number || *number < 0) return fail::parsing("a tolerance is a number that is not negative");
        wanted.tolerance = *number;
    }
    return wanted;
}

// Answers nothing for a computed expression such as `A1+1`. For a larger reference it is the
// message of the first cell.
std::string Interpreter::message_of(const Expression& expression) {
    const Reference* reference = expression.only<Reference>();
    return reference ? diagnostics_.of(*reference->sheet, reference->area.first) : "";
}

Names Interpreter::names() {
    Names known = excel_.names();
    // The function holds this interpreter, so the names must not be kept longer than it lives.
    known.recall = [this](std::string_view name) { return recall(name); };
    return known;
}

Result<Operand> Interpreter::recall(std::string_view name) const {
    // A part of the reply passes through value_of: a number stays a number, while an array or
    // object arrives as its JSON text.
    if (const auto path = reply_path(name)) return requests_.reply(*path).map(value_of);
    // The map's transparent comparator lets a string_view be looked up without making a string.
    const auto entry = remembered_.find(name);
    if (entry == remembered_.end()) return fail::not_found("nothing is remembered as {}", name);
    return entry->second;
}

// Does not calculate by itself; each caller has done so earlier in its statement.
Result<Operand> Interpreter::evaluate(Scanner& scanner) {
    return parse_expression(scanner, names()).map([&](const Expression& parsed) { return excel_.evaluate(parsed); });
}

}  // namespace dravik::host
