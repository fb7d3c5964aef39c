// Writes the reference of every worksheet function, docs/functions.md, from the catalogue: `make docs` runs it, and
// `make lint` checks that the file is what it writes.
#include <array>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "addin/functions/catalogue.hpp"
#include "dravik/core/enum_names.hpp"

namespace dravik::addin {
namespace {

// Sets the order of both the contents list and the sections; a function whose category is not
// listed here appears in neither.
constexpr std::array categories{Category::Time,        Category::Math,    Category::Market,
                                Category::Instruments, Category::Pricing, Category::System};

std::string_view how_it_answers(Route route) {
    switch (route) {
        case Route::Utility: return "Answers at once.";
        case Route::Definition: return "Answers at once, and keeps what it makes for the cells that use it.";
        case Route::Engine:
            return "Computed in the background: #N/A until the answer comes. In Excel it needs the companion add-in.";
    }
    // Reached only by a value that no case names; the entry then shows its description alone.
    return "";
}

std::string_view what_it_takes(Takes takes) {
    switch (takes) {
        case Takes::Text: return "text";
        case Takes::Number: return "number";
        case Takes::OptionalText: return "text, optional";
        case Takes::OptionalNumber: return "number, optional";
        case Takes::OptionalBoolean: return "TRUE or FALSE, optional";
        case Takes::Anything: return "value or range";
    }
    return "";
}

/// A range or a flag is left to the body, and its help says whether it may be left out.
bool is_optional(const Parameter& parameter) {
    // The wording of the help decides here, and case counts: "Optional range" gives brackets,
    // "optional range" does not.
    if (parameter.takes == Takes::Anything) return parameter.help.starts_with("Optional");
    // Tests for the two required kinds, so a kind added to Takes counts as optional until it is
    // named here.
    return parameter.takes != Takes::Text && parameter.takes != Takes::Number;
}

/// A text that a table's cell can hold.
std::string in_cell(std::string_view text) {
    std::string escaped;
    for (const char c : text) {
        // A bare bar would end the table cell early, so "a|b" is written as "a\|b".
        if (c == '|') escaped += '\\';
        escaped += c;
    }
    return escaped;
}

/// The heading's anchor, as Markdown renderers make it.
std::string anchor_of(std::string_view heading) {
    // Whatever no branch below accepts is dropped, dots and non-ASCII bytes included: "VJ.HELP"
    // becomes "vjhelp".
    std::string anchor;
    for (const char c : heading) {
        if (c >= 'A' && c <= 'Z')
            anchor += static_cast<char>(c - 'A' + 'a');
        else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_')
            anchor += c;
        else if (c == ' ')
            anchor += '-';
    }
    return anchor;
}

std::string_view category_title(Category category) {
    // The prefix is cut off by its length and never compared, so each category's text has to begin
    // with these nine characters; substr throws on a shorter text.
    constexpr std::string_view prefix = "Dravik - ";
    return to_string(category).substr(prefix.size());
}

// A required x followed by an optional y gives "NAME(x, [y])"; without parameters the brackets
// stay empty, "NAME()".
std::string signature_of(const WorksheetFunction& function) {
    std::string signature = std::string(function.name) + "(";
    const char* separator = "";
    for (const Parameter& parameter : function.parameters) {
        signature += separator;
        signature += is_optional(parameter) ? "[" + std::string(parameter.name) + "]" : std::string(parameter.name);
        separator = ", ";
    }
    return signature + ")";
}

void write_function(std::string& out, const WorksheetFunction& function) {
    out += "### " + std::string(function.name) + "\n\n";
    out += "`" + signature_of(function) + "`\n\n";
    // The full stop is added here, so a description is declared without one.
    out += std::string(function.description) + ". " + std::string(how_it_answers(function.route)) + "\n\n";
    if (function.parameters.size() > 0) {
        out += "| Argument | Takes | |\n|---|---|---|\n";
        for (const Parameter& parameter : function.parameters)
            out += "| `" + std::string(parameter.name) + "` | " + std::string(what_it_takes(parameter.takes)) + " | " +
                   in_cell(parameter.help) + " |\n";
        // The empty line ends the table; without it Markdown would take the Result line for
        // another row.
        out += "\n";
    }
    out += "**Result.** " + std::string(function.result) + "\n\n";
    out += "**Errors.** " + std::string(function.errors) + "\n\n";
}

std::string reference() {
    const std::vector<const WorksheetFunction*> functions = catalogue();
    std::string out =
        "# Worksheet functions\n\n"
        "Written by `make docs` from the functions' own declarations, which also give Excel's function wizard and "
        "`VJ.HELP` their texts; `make lint` fails when this file is not current.\n\n"
        "An argument in brackets may be omitted or left empty. An argument of the wrong kind, or one that holds an "
        "error value, makes the cell #VALUE! (or that error) before the function runs. Dates are ISO texts "
        "(`2025-03-10`), never serial numbers. [The conventions](conventions.md) say how quotes are named, what signs "
        "and units mean, and how to find out why a cell shows #VALUE!.\n\n";
    // The links work because they pass the same title and name through anchor_of that the headings
    // below are written from.
    for (const Category category : categories) {
        out += "- [" + std::string(category_title(category)) + "](#" + anchor_of(category_title(category)) + "):";
        // The first link follows the colon after a space and later ones after a comma; a category
        // without functions keeps just its title and colon.
        const char* separator = " ";
        for (const WorksheetFunction* function : functions)
            if (function->category == category) {
                // The std::string around the bracket is needed: separator is a plain pointer, and
                // two C strings cannot be added.
                out += separator + std::string("[") + std::string(function->name) + "](#" + anchor_of(function->name) +
                       ")";
                separator = ", ";
            }
        out += "\n";
    }
    for (const Category category : categories) {
        out += "\n## " + std::string(category_title(category)) + "\n\n";
        // Within a category, functions keep the order in which catalogue() returns them, here as
        // in the contents list.
        for (const WorksheetFunction* function : functions)
            if (function->category == category) write_function(out, *function);
    }
    // Each function's entry ends in an empty line, which would also end the file; the loop stops
    // when a single newline is left.
    while (out.ends_with("\n\n"))
        out.pop_back();
    return out;
}

}  // namespace
}  // namespace dravik::addin

int main() {
    const std::string text = dravik::addin::reference();
    // Output to stdout may be buffered, so a full disk may show up only at the flush; a short
    // write or a failed flush both exit with 1, which lets make stop.
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0 ? 0 : 1;
}
