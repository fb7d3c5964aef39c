#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace dravik::addin {

/// The formula without what differs between Excel's ways of reporting it: letter case outside quotes, the "@" and
/// "_xll." before our functions, the braces of an array formula, and white space at either end.
std::string normalize_formula_text(std::string_view formula);

bool formula_texts_equal(std::string_view a, std::string_view b);

/// The places in the formula, outside quotes, that call the function with this worksheet name.
std::size_t count_calls(std::string_view formula, std::string_view function);

/// Whether the formula names one of our functions outside quotes. So does a name of the workbook's that contains
/// "VJ.".
bool calls_our_functions(std::string_view formula);

}  // namespace dravik::addin
