#include "addin/registry/formula_text.hpp"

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

bool calls_our_functions(std::string_view formula) {
    return bare_text(formula).find("VJ.") != std::string::npos;
}

}  // namespace dravik::addin
