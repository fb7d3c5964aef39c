/*
 * Reads expressions and references by recursive descent and turns an expression into a flat list
 * of steps, with operands ahead of the operator or call that uses them. "1+2*3" becomes 1, 2, 3,
 * *, +. Precedence comes from the methods' nesting: a sum is made of products and a product of
 * factors, and a factor in brackets starts a new sum. Sheets are looked up while parsing, so a
 * reference to an unknown sheet fails here, while a function is kept by name.
 */
#include "host/formulas/expression.hpp"

#include <algorithm>
#include <optional>
#include <utility>

#include "dravik/core/text.hpp"
#include "dravik/core/utf16.hpp"

namespace dravik::host {
namespace {

// Bounds the recursion, so a long run of brackets or signs ends in an error and not in an
// exhausted stack.
constexpr int deepest_nesting = 64;
// In cells: "A:D" and "1:256" are just within it, "A:E" is not.
constexpr std::size_t largest_range = 4 * sheet_rows;

/// One side of a reference: "$B2", or a column alone ("$B") or a row alone ("2") as a side of whole columns or rows.
struct Corner {
    // An absent row stands for whole columns and an absent column for whole rows. `parse_corner`
    // makes no corner that lacks both.
    std::optional<std::int32_t> row;
    std::optional<std::int32_t> column;
    Reference::Anchors anchors;

    Reference::Span span() const {
        if (!row) return Reference::Span::Columns;
        return column ? Reference::Span::Cells : Reference::Span::Rows;
    }
};

std::optional<Corner> parse_corner(std::string_view text) {
    Corner corner;
    // Without a digit the split falls at the end of the text, which leaves a column alone.
    const std::size_t digits = std::min(text.find_first_of("0123456789"), text.size());
    std::string_view letters = text.substr(0, digits);
    const std::string_view number = text.substr(digits);
    // The row's dollar sign is taken before the column's, so that "$2" anchors the row and leaves
    // no letters.
    if (!number.empty() && letters.ends_with('$')) {
        corner.anchors.row = true;
        letters.remove_suffix(1);
    }
    if (letters.starts_with('$')) {
        corner.anchors.column = true;
        letters.remove_prefix(1);
        // A dollar sign with no column after it, as in "$" or "$$2".
        if (letters.empty()) return std::nullopt;
    }
    if (!letters.empty() && !(corner.column = parse_column(letters))) return std::nullopt;
    if (!number.empty() && !(corner.row = parse_row(number))) return std::nullopt;
    if (!corner.row && !corner.column) return std::nullopt;
    return corner;
}

Result<Corner> take_corner(Scanner& scanner, std::string_view what) {
    // Reads ahead on a copy, so a failure is reported at the start of the corner and takes
    // nothing.
    Scanner ahead = scanner;
    const auto corner = parse_corner(ahead.word());
    if (!corner) return scanner.expected(what);
    scanner = ahead;
    return *corner;
}

/// Puts one coordinate of the two corners in order, with the dollar signs that go with them.
void order(std::int32_t& low, std::int32_t& high, bool& low_anchor, bool& high_anchor) {
    if (low <= high) return;
    std::swap(low, high);
    std::swap(low_anchor, high_anchor);
}

/// "3:5", which would otherwise read as a number.
bool is_whole_rows(Scanner scanner) {
    // The scanner was passed by value, so this look ahead takes nothing from the caller's.
    const std::string_view word = scanner.word();
    return !word.empty() && std::ranges::all_of(word, is_digit) && scanner.take(":");
}

/// None when the reference names no sheet.
Result<std::optional<std::string>> parse_sheet_prefix(Scanner& scanner) {
    if (scanner.peek() == '\'') {
        DRAVIK_TRY(std::string name, scanner.quoted('\''));
        DRAVIK_CHECK(scanner.require("!"));
        return name;
    }
    Scanner ahead = scanner;
    const std::string_view name = ahead.word();
    // An unquoted word may as well be a cell, so it is taken only if "!" follows. After a quoted
    // name "!" is required.
    if (!ahead.take("!")) return std::nullopt;
    scanner = ahead;
    return std::string(name);
}

/// None, with nothing taken, when no constant stands there.
Result<std::optional<Value>> parse_constant(Scanner& scanner) {
    if (scanner.peek() == '"') {
        DRAVIK_TRY(std::string text, scanner.quoted('"'));
        if (utf16_length(text) > max_xl_text_length) return fail::parsing("a text is too long for a cell");
        return Value(std::move(text));
    }
    // The sign is taken on a copy: in "-B2" no number follows, and the sign is left for `factor`
    // to handle.
    Scanner ahead = scanner;
    const bool negative = ahead.take("-");
    if (!negative) ahead.take("+");
    if (const auto number = ahead.number()) {
        scanner = ahead;
        // Subtracting from 0 keeps "-0" from becoming a negative zero, as negation would make it.
        return Value(negative ? 0 - *number : *number);
    }
    if (scanner.take_word("TRUE")) return Value(true);
    if (scanner.take_word("FALSE")) return Value(false);
    if (scanner.peek() == '#')
        for (const auto& [error, text] : error_texts)
            if (scanner.take(text)) return Value(error);
    return std::nullopt;
}

/// After its opening brace.
Result<Grid> parse_array(Scanner& scanner) {
    Grid grid;
    do {
        std::int32_t columns = 0;
        do {
            DRAVIK_TRY(auto value, parse_constant(scanner));
            // Also refuses "{}" and a trailing comma, for a constant must follow the brace and
            // each separator.
            if (!value) return scanner.expected("a constant");
            grid.values.push_back(std::move(*value));
            if (++columns > sheet_columns) return fail::parsing("an array is wider than a sheet");
        } while (scanner.take(","));
        // The first row sets the width that later rows must match.
        if (grid.rows > 0 && columns != grid.columns) return fail::parsing("the rows of an array differ in length");
        grid.columns = columns;
        if (++grid.rows > sheet_rows) return fail::parsing("an array is longer than a sheet");
    } while (scanner.take(";"));
    DRAVIK_CHECK(scanner.require("}"));
    return grid;
}

// Serves for one expression: `whole` moves the result out. It holds references to the scanner and
// the names, which must outlive it.
class Parser {
public:
    Parser(Scanner& scanner, const Names& names) : scanner_(scanner), names_(names), start_(scanner.offset()) {}

    Result<Expression> whole() {
        DRAVIK_CHECK(sum(0));
        expression_.text = scanner_.since(start_);
        expression_.steps.shrink_to_fit();
        return std::move(expression_);
    }

private:
    template <class Step>
    Result<> emit(Step step) {
        expression_.steps.emplace_back(std::in_place_type<Step>, std::move(step));
        // This cannot fail, but answering with a result lets callers return it or chain it like
        // the parsing methods.
        return {};
    }

    std::optional<Operator> take_either(Operator a, Operator b) {
        // The value of an operator is its own character, so the cast gives the text to look for.
        for (const Operator candidate : {a, b})
            if (scanner_.take(std::string(1, static_cast<char>(candidate)))) return candidate;
        return std::nullopt;
    }

    Result<> sum(int depth) {
        DRAVIK_CHECK(product(depth));
        // Emitting after each right operand groups from the left: "8-3-2" becomes 8, 3, -, 2, -,
        // which is 3.
        while (const auto operation = take_either(Operator::Add, Operator::Subtract)) {
            DRAVIK_CHECK(product(depth));
            DRAVIK_CHECK(emit(*operation));
        }
        return {};
    }

    Result<> product(int depth) {
        DRAVIK_CHECK(factor(depth));
        while (const auto operation = take_either(Operator::Multiply, Operator::Divide)) {
            DRAVIK_CHECK(factor(depth));
            DRAVIK_CHECK(emit(*operation));
        }
        return {};
    }

    Result<> factor(int depth) {
        // Brackets, signs and arguments add to the depth; a long chain of sums or products does
        // not.
        if (depth > deepest_nesting) return fail::parsing("an expression is nested too deeply");
        // The order of these attempts matters. Whole rows come before constants, or "3:5" would
        // stop after the 3, and constants come before signs, so that "-2" is a single operand and
        // can be entered as a constant.
        if (is_whole_rows(scanner_)) return reference();
        DRAVIK_TRY(auto constant, parse_constant(scanner_));
        if (constant) return emit<Operand>(std::move(*constant));
        if (scanner_.take("{"))
            return parse_array(scanner_).and_then([&](Grid grid) { return emit<Operand>(std::move(grid)); });
        if (scanner_.take("(")) return sum(depth + 1).and_then([&] { return scanner_.require(")"); });
        if (const auto sign = take_either(Operator::Add, Operator::Subtract)) return signed_factor(*sign, depth);
        // Without a `recall` in the names, "@" has no meaning here.
        if (names_.recall && scanner_.take("@"))
            return names_.recall(scanner_.word()).and_then([&](Operand value) { return emit(std::move(value)); });

        // The bracket decides: "LOG10(" begins a call, while "LOG10" alone is a cell. For a
        // reference the word is read again from its start, and an apostrophe is let through
        // because it opens a quoted sheet name.
        Scanner ahead = scanner_;
        const std::string_view name = ahead.word();
        if (name.empty() && ahead.peek() != '\'') return scanner_.expected("a value");
        if (!ahead.take("(")) return reference();
        scanner_ = ahead;
        return call(name, depth);
    }

    Result<> signed_factor(Operator sign, int depth) {
        // A sign becomes arithmetic on 0: "-B2" emits 0, B2, -. It binds more tightly than
        // multiplication, so "-B2*C2" negates B2 first.
        DRAVIK_CHECK(emit<Operand>(Value(0.0)));
        DRAVIK_CHECK(factor(depth + 1));
        return emit(sign);
    }

    Result<> reference() {
        DRAVIK_TRY(Reference found, parse_reference(scanner_, names_));
        if (found.area.size() > largest_range) return fail::parsing("the range {} is too large", found.area);
        // The scanner counts from the start of its text, but the expression keeps only the text
        // from `start_` on.
        found.offset -= start_;
        return emit(found);
    }

    /// After the opening bracket.
    Result<> call(std::string_view function, int depth) {
        std::size_t count = 0;
        // "F()" has no arguments, whereas "F(,)" has two, both missing.
        if (scanner_.peek() != ')') {
            do {
                const bool omitted = scanner_.peek() == ',' || scanner_.peek() == ')';
                DRAVIK_CHECK(omitted ? emit<Operand>(Value(Missing())) : sum(depth + 1));
                ++count;
            } while (scanner_.take(","));
        }
        DRAVIK_CHECK(scanner_.require(")"));
        // The count goes with the call because the flat list does not show where its arguments
        // begin. Upper case makes the spelling of the name irrelevant.
        return emit(Call{to_upper(function), count});
    }

    Scanner& scanner_;
    const Names& names_;
    std::size_t start_;
    Expression expression_;
};

}  // namespace

Result<Expression> parse_expression(Scanner& scanner, const Names& names) {
    return Parser(scanner, names).whole();
}

Result<Reference> parse_reference(Scanner& scanner, const Names& names) {
    Reference reference{.sheet = names.sheet, .offset = scanner.offset()};
    DRAVIK_TRY(const auto sheet_name, parse_sheet_prefix(scanner));
    if (sheet_name) {
        reference.names_sheet = true;
        reference.sheet = names.find_sheet(*sheet_name);
        if (!reference.sheet) return fail::parsing("no sheet is named {}", *sheet_name);
    }
    // Kept for the error below: "B" or "2" alone is no reference, and the message should point at
    // it and not past it.
    const Scanner at_corner = scanner;
    DRAVIK_TRY(Corner first, take_corner(scanner, "a cell"));
    reference.span = first.span();
    Corner last = first;
    if (scanner.take(":")) {
        DRAVIK_TRY(last, take_corner(scanner, reference.span == Reference::Span::Cells     ? "a cell"
                                              : reference.span == Reference::Span::Columns ? "a column"
                                                                                           : "a row"));
        if (last.span() != reference.span) return fail::parsing("a range joins two cells, two columns or two rows");
    } else if (reference.span != Reference::Span::Cells) {
        return Scanner(at_corner).expected("a cell");
    } else {
        reference.is_spill = scanner.take("#");
    }
    // Whole columns run over all rows and whole rows over all columns: "B:D" covers rows 0 to
    // 1,048,575.
    reference.area = {{first.row.value_or(0), first.column.value_or(0)},
                      {last.row.value_or(sheet_rows - 1), last.column.value_or(sheet_columns - 1)}};
    // Rows and columns are ordered separately, and the dollar signs move with their coordinates:
    // "C$5:A2" becomes A2:C$5.
    order(reference.area.first.row, reference.area.last.row, first.anchors.row, last.anchors.row);
    order(reference.area.first.column, reference.area.last.column, first.anchors.column, last.anchors.column);
    reference.first_anchors = first.anchors;
    reference.last_anchors = last.anchors;
    reference.length = scanner.since(reference.offset).size();
    return reference;
}

}  // namespace dravik::host
