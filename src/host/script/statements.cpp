#include "host/script/statements.hpp"

#include "dravik/core/text.hpp"

namespace dravik::host {
namespace {

/// The brackets that the line opens, less those that it closes. Texts and quoted sheet names have none.
int opened_brackets(std::string_view line) {
    int opened = 0;
    char quote = '\0';
    for (const char c : line) {
        if (quote)
            quote = c == quote ? '\0' : quote;
        else if (c == '"' || c == '\'')
            quote = c;
        else
            opened += (c == '(' || c == '{') - (c == ')' || c == '}');
    }
    return opened;
}

/// Inside an array constant a line may well start with an error value.
bool is_comment(std::string_view line, bool continues) {
    if (!line.starts_with('#')) return false;
    return !continues || line.size() == 1 || line[1] == ' ';
}

}  // namespace

std::vector<Statement> split_statements(std::string_view file) {
    constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";
    if (file.starts_with(byte_order_mark)) file.remove_prefix(byte_order_mark.size());

    std::vector<Statement> statements;
    std::size_t number = 0;
    int open = 0;
    for (const std::string_view untrimmed : split(file, '\n')) {
        const std::string_view line = trim(untrimmed);
        ++number;
        if (line.empty() || is_comment(line, open > 0)) continue;
        if (open > 0) {
            statements.back().text.append(" ").append(line);
            open += opened_brackets(line);
        } else {
            statements.push_back({number, std::string(line)});
            open = opened_brackets(line);
        }
    }
    return statements;
}

}  // namespace dravik::host
