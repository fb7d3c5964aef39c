#include "addin/registry/formula_text.hpp"

#include <algorithm>

#include "dravik/core/text.hpp"

namespace dravik::addin {
namespace {

constexpr std::string_view library_prefix = "_xll.";

bool is_quote(char c) {
    return c == '"' || c == '\'';
}

/// Takes from the front a text or sheet name with its quotes, or all that is left when it is never closed. A doubled
/// quote needs no care: it reads as two quoted runs side by side.
std::string_view take_quoted(std::string_view& rest) {
    const std::size_t closing = rest.find(rest.front(), 1);
    const std::string_view quoted = closing == std::string_view::npos ? rest : rest.substr(0, closing + 1);
    rest.remove_prefix(quoted.size());
    return quoted;
}

/// The character may be part of a reference, a name, a number or a function's name. The brackets of R1C1 text and of a
/// table's columns may be, and so may the sign of an offset, the "!" and ":" between the parts of a reference, and the
/// "#" of #REF! or of a spill.
bool is_name_part(char c) {
    return is_digit(c) || (to_upper(c) >= 'A' && to_upper(c) <= 'Z') || static_cast<unsigned char>(c) >= 0x80 ||
           std::string_view("_.$!:#?@[\\").find(c) != std::string_view::npos;
}

bool starts_with_white_space(std::string_view text) {
    // White space, Unicode's too, never begins with a visible ASCII character, which most of a formula is.
    if (text.empty() || (text.front() > ' ' && text.front() <= '~')) return false;
    return trim_start(text).size() < text.size();
}

/// Takes from the front a run of name parts, with what stands between brackets.
std::string_view take_name(std::string_view& rest) {
    std::size_t end = 0;
    int depth = 0;
    for (; end < rest.size(); ++end) {
        const char c = rest[end];
        if (c == '[') {
            ++depth;
        } else if (c == ']' && depth > 0) {
            --depth;
        } else if (depth == 0 && (!is_name_part(c) || starts_with_white_space(rest.substr(end)))) {
            break;
        }
    }
    const std::string_view name = rest.substr(0, end);
    rest.remove_prefix(end);
    return name;
}

bool begins_with(std::string_view text, std::string_view start) {
    return equal_ignoring_case(text.substr(0, start.size()), start);
}

/// The text without an "@", an "_xll." or both, when one of our functions follows.
std::string_view without_call_prefix(std::string_view text) {
    std::string_view call = text;
    if (call.starts_with('@')) call.remove_prefix(1);
    if (begins_with(call, library_prefix)) call.remove_prefix(library_prefix.size());
    return begins_with(call, "vj.") ? call : text;
}

std::string_view without_array_braces(std::string_view formula) {
    if (!formula.starts_with('{') || !formula.ends_with('}')) return formula;
    return trim(formula.substr(1, formula.size() - 2));
}

/// In upper case, without white space and without what is quoted.
std::string bare_text(std::string_view rest) {
    std::string bare;
    while (rest = trim_start(rest), !rest.empty()) {
        if (is_quote(rest.front())) {
            take_quoted(rest);
        } else {
            bare += to_upper(rest.front());
            rest.remove_prefix(1);
        }
    }
    return bare;
}

}  // namespace

std::string normalize_formula_text(std::string_view formula) {
    std::string normal;
    for (std::string_view rest = without_array_braces(trim(formula)); !rest.empty();) {
        if (is_quote(rest.front())) {
            normal += take_quoted(rest);
        } else {
            rest = without_call_prefix(rest);
            normal += to_lower(rest.front());
            rest.remove_prefix(1);
        }
    }
    return normal;
}

bool formula_texts_equal(std::string_view a, std::string_view b) {
    return a == b || normalize_formula_text(a) == normalize_formula_text(b);
}

std::size_t count_calls(std::string_view formula, std::string_view function) {
    const std::string bare = bare_text(formula);
    const std::string call = to_upper(function) + '(';
    std::size_t count = 0;
    for (std::size_t at = bare.find(call); at != std::string::npos; at = bare.find(call, at + call.size()))
        ++count;
    return count;
}

bool calls_any_of(std::string_view formula, std::span<const std::string> functions) {
    return std::ranges::any_of(functions,
                               [&](const std::string& function) { return count_calls(formula, function) > 0; });
}

bool is_one_call_of(std::string_view formula, std::string_view function) {
    const std::string shape = formula_shape(formula);
    const std::string head = '=' + to_upper(function) + '(';
    if (!shape.starts_with(head)) return false;
    // The bracket that opens the call closes at the end. Texts are kept in the shape, with their quotes.
    int depth = 0;
    for (std::string_view rest = std::string_view(shape).substr(head.size() - 1); !rest.empty();) {
        if (rest.front() == '"') {
            take_quoted(rest);
            continue;
        }
        if (rest.front() == '(') ++depth;
        if (rest.front() == ')' && --depth == 0) return rest.size() == 1;
        rest.remove_prefix(1);
    }
    return false;
}

std::string formula_shape(std::string_view formula) {
    std::string shape;
    shape.reserve(formula.size());
    for (std::string_view rest = without_array_braces(trim(formula)); !rest.empty();) {
        const char c = rest.front();
        if (starts_with_white_space(rest)) {
            rest = trim_start(rest);
        } else if (c == '"') {
            shape += take_quoted(rest);
        } else if (c == '\'') {
            // A sheet's name, which a rename rewrites.
            take_quoted(rest);
        } else if (is_name_part(c)) {
            const std::string_view name = take_name(rest);
            if (trim_start(rest).starts_with('('))
                for (const char letter : without_call_prefix(name))
                    shape += to_upper(letter);
        } else {
            shape += c;
            rest.remove_prefix(1);
        }
    }
    return shape;
}

}  // namespace dravik::addin
