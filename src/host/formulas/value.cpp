/*
 * Turns values into text and moves between single values and grids. shown_text() gives every kind
 * of value its text, and literal_text() builds on it, adding quotes to texts and words for a
 * blank.
 */
#include "host/formulas/value.hpp"

#include <algorithm>
#include <utility>

#include "dravik/core/format.hpp"
#include "dravik/core/overloaded.hpp"

namespace dravik::host {
namespace {

std::string number_text(double number) {
    std::string text = diagnostic_text(number);
    // A whole number loses its fraction: "3.0" becomes "3", while "2.5" stays.
    if (text.ends_with(".0")) text.resize(text.size() - 2);
    return text;
}

}  // namespace

Grid to_grid(Operand operand) {
    if (auto* grid = std::get_if<Grid>(&operand)) return std::move(*grid);
    return {1, 1, {std::get<Value>(std::move(operand))}};
}

// The result points into the operand, which must outlive it. A grid without values would break
// front().
const Value& first_value(const Operand& operand) {
    const auto* grid = std::get_if<Grid>(&operand);
    return grid ? grid->values.front() : std::get<Value>(operand);
}

std::string to_string(CellError error) {
    const auto row = std::ranges::find(error_texts, error, &ErrorText::error);
    // An error can hold a code that the table lacks; code 99 gives "#ERROR99!".
    return row == error_texts.end() ? formatted("#ERROR{}!", static_cast<int>(error)) : std::string(row->text);
}

std::string shown_text(const Value& value) {
    // The case for bool must stay: without it a truth value would convert to double and be shown
    // as a number.
    return std::visit(Overloaded{
                          [](Blank) { return std::string(); },
                          [](Missing) { return std::string(); },
                          [](double number) { return number_text(number); },
                          [](bool truth) { return std::string(truth ? "TRUE" : "FALSE"); },
                          [](const std::string& text) { return text; },
                          [](CellError error) { return to_string(error); },
                      },
                      value);
}

std::string literal_text(const Value& value) {
    if (std::holds_alternative<Blank>(value)) return "an empty cell";
    const auto* text = std::get_if<std::string>(&value);
    if (!text) return shown_text(value);
    // Quotes are doubled as Scanner::quoted() reads them: `a"b` is written `"a""b"`.
    std::string literal = "\"";
    for (const char c : *text)
        literal.append(c == '"' ? 2 : 1, c);
    return literal + '"';
}

}  // namespace dravik::host
