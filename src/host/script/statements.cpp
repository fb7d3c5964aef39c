#include "host/script/statements.hpp"

#include "dravik/core/text.hpp"

namespace dravik::host {
namespace {

/// What the lines of a statement have left open. Brackets in texts and quoted sheet names do not count.
struct Openings {
    std::ptrdiff_t brackets = 0;
    char quote = '\0';

    void read(std::string_view line) {
        for (const char c : line) {
            if (quote)
                quote = c == quote ? '\0' : quote;
            else if (c == '"' || c == '\'')
                quote = c;
            else
                brackets += (c == '(' || c == '{') - (c == ')' || c == '}');
        }
    }
};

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
    Openings open;
    for (const std::string_view untrimmed : split(file, '\n')) {
        const std::string_view line = trim(untrimmed);
        const bool continues = open.brackets > 0;
        ++number;
        if (line.empty() || is_comment(line, continues)) continue;
        if (continues) {
            statements.back().text.append(" ").append(line);
        } else {
            statements.push_back({number, std::string(line)});
            open = {};
        }
        open.read(line);
    }
    return statements;
}

}  // namespace dravik::host
