#include "addin/workbooks/sheet_name.hpp"

#include <cstddef>

namespace dravik::addin {
namespace {

std::string unquoted(std::string_view text) {
    if (text.size() < 2 || !text.starts_with('\'') || !text.ends_with('\'')) return std::string(text);
    std::string plain;
    for (text = text.substr(1, text.size() - 2); !text.empty(); text.remove_prefix(text.starts_with("''") ? 2 : 1))
        plain += text.front();
    return plain;
}

}  // namespace

std::optional<SheetName> SheetName::parse(std::string_view text) {
    const std::string plain = unquoted(text);
    // A file's name may hold brackets, and a sheet's may not.
    const std::size_t open = plain.find('[');
    const std::size_t close = plain.rfind(']');
    if (close == std::string::npos || open > close) return std::nullopt;
    return SheetName{.workbook = plain.substr(open + 1, close - open - 1), .sheet = plain.substr(close + 1)};
}

}  // namespace dravik::addin
