#include "addin/workbooks/sheet_name.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "dravik/core/format.hpp"
#include "dravik/core/text.hpp"

namespace dravik::addin {
namespace {

std::string unquoted(std::string_view text) {
    if (text.size() < 2 || !text.starts_with('\'') || !text.ends_with('\'')) return std::string(text);
    std::string plain;
    for (text = text.substr(1, text.size() - 2); !text.empty(); text.remove_prefix(text.starts_with("''") ? 2 : 1))
        plain += text.front();
    return plain;
}

bool is_ascii_letter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

/// A1, XFD1048576, R1C1, R2, C: a sheet so named would read as a reference.
bool reads_as_reference(std::string_view name) {
    const std::size_t letters = std::ranges::find_if_not(name, is_ascii_letter) - name.begin();
    if (letters >= 1 && letters <= 3 && letters < name.size() && std::ranges::all_of(name.substr(letters), is_digit))
        return true;
    const auto r1c1_part = [&](char axis) {
        if (name.empty() || (name.front() != axis && name.front() != axis + 'a' - 'A')) return false;
        name.remove_prefix(1);
        while (!name.empty() && is_digit(name.front()))
            name.remove_prefix(1);
        return true;
    };
    const bool row = r1c1_part('R');
    const bool column = r1c1_part('C');
    return (row || column) && name.empty();
}

/// Letters, digits and underscores, not first a digit. Any character beyond ASCII counts as a letter. Quotes where
/// Excel might not write them are harmless: it reads them all the same.
bool needs_no_quotes(std::string_view name) {
    const auto is_plain = [](char c) {
        return is_ascii_letter(c) || is_digit(c) || c == '_' || static_cast<unsigned char>(c) >= 0x80;
    };
    return !is_digit(name.front()) && std::ranges::all_of(name, is_plain) && !reads_as_reference(name);
}

std::string column_letters(std::int32_t column) {
    std::string letters;
    for (std::int64_t rest = std::int64_t{column} + 1; rest > 0; rest = (rest - 1) / 26)
        letters += static_cast<char>('A' + (rest - 1) % 26);
    std::ranges::reverse(letters);
    return letters;
}

}  // namespace

std::string cell_reference(std::string_view sheet, const CellId& cell) {
    const std::string address = formatted("{}{}", column_letters(cell.column), std::int64_t{cell.row} + 1);
    if (sheet.empty()) return address;
    if (needs_no_quotes(sheet)) return formatted("{}!{}", sheet, address);
    std::string quoted;
    for (const char c : sheet)
        quoted.append(c == '\'' ? 2 : 1, c);
    return formatted("'{}'!{}", quoted, address);
}

std::optional<SheetName> SheetName::parse(std::string_view text) {
    const std::string plain = unquoted(text);
    // A file's name may hold brackets, and a sheet's may not.
    const std::size_t open = plain.find('[');
    const std::size_t close = plain.rfind(']');
    if (close == std::string::npos || open > close) return std::nullopt;
    return SheetName{.workbook = plain.substr(open + 1, close - open - 1), .sheet = plain.substr(close + 1)};
}

}  // namespace dravik::addin
