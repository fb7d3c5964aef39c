/*
 * Builds the quoted, record and variant forms from which diagnostic messages are put together,
 * escaping text byte by byte.
 */
#include "dravik/core/diagnostic_text.hpp"

#include "dravik/core/format.hpp"

namespace dravik {

std::string quoted_text(std::string_view text) {
    std::string quoted = "\"";
    for (const char c : text) {
        // Where char is signed, a byte of 0x80 or more would be negative and fall below 0x20, so
        // UTF-8 text would be escaped.
        const auto code = static_cast<unsigned char>(c);
        switch (c) {
            case '"': quoted += "\\\""; break;
            case '\\': quoted += "\\\\"; break;
            case '\0': quoted += "\\0"; break;
            case '\t': quoted += "\\t"; break;
            case '\n': quoted += "\\n"; break;
            case '\r': quoted += "\\r"; break;
            default: quoted += code < 0x20 || code == 0x7F ? formatted("\\u{{{:x}}}", code) : std::string(1, c);
        }
    }
    return quoted + '"';
}

std::string diagnostic_record(std::string_view name,
                              std::initializer_list<std::pair<std::string_view, std::string>> fields) {
    std::vector<std::string> texts;
    for (const auto& [key, text] : fields)
        texts.push_back(formatted("{}: {}", key, text));
    return texts.empty() ? std::string(name) : formatted("{} {{ {} }}", name, join(texts, ", "));
}

std::string diagnostic_variant(std::string_view name, std::initializer_list<std::string> values) {
    return formatted("{}({})", name, join(values, ", "));
}

}  // namespace dravik
