#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace dravik::addin {

/// The formula without what differs between Excel's ways of reporting it: letter case outside quotes, the "@" and
/// "_xll." before our functions, the braces of an array formula, and white space at either end.
std::string normalize_formula_text(std::string_view formula);

bool formula_texts_equal(std::string_view a, std::string_view b);

/// The places in the formula, outside quotes, that call the function with this worksheet name.
std::size_t count_calls(std::string_view formula, std::string_view function);

/// Whether the formula calls any of these functions, by their worksheet names, outside quotes.
bool calls_any_of(std::string_view formula, std::span<const std::string> functions);

/// Whether the whole formula is one call of the function, by its worksheet name, whatever its arguments, so that the
/// cell shows what that call answers.
bool is_one_call_of(std::string_view formula, std::string_view function);

/// What Excel leaves of a formula when it moves the formula or rewrites its references, for another reference style,
/// a renamed sheet, or rows and columns that come and go: the functions that it calls, its texts, and the operators
/// and brackets between them, in order. References, names and numbers are left out.
std::string formula_shape(std::string_view formula);

}  // namespace dravik::addin
