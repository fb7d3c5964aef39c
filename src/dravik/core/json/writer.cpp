/*
 * Appends JSON tokens to one string and decides from a single flag, `comma_due_`, whether a comma
 * goes before the next. The flag is enough at any depth: opening a container clears it, and
 * closing one sets it, because the container was itself a value of the outer one. Nesting and the
 * pairing of keys with values are left to the caller.
 */
#include "dravik/core/json/writer.hpp"

#include <algorithm>

#include "dravik/core/format.hpp"
#include "dravik/core/json/escapes.hpp"
#include "dravik/core/number_text.hpp"

namespace dravik::json {
namespace {

void append_escape(std::string& out, char c) {
    out += '\\';
    if (const auto position = escaped_characters.find(c); position != std::string_view::npos)
        out += escape_letters[position];
    else
        out += formatted("u{:04x}", static_cast<int>(c));
}

}  // namespace

// Must run once before each value or key. For [1,2] the bracket clears the flag, 1 goes in without
// a comma and sets it, and 2 gets one.
void Writer::begin_value() {
    if (comma_due_) text_ += ',';
    comma_due_ = true;
}

void Writer::null() {
    begin_value();
    text_ += "null";
}

void Writer::boolean(bool value) {
    begin_value();
    text_ += value ? "true" : "false";
}

void Writer::integer(std::int64_t value) {
    begin_value();
    text_ += std::to_string(value);
}

void Writer::integer(std::uint64_t value) {
    begin_value();
    text_ += std::to_string(value);
}

void Writer::number(double value) {
    begin_value();
    append_json_number(text_, value);
}

void Writer::string(std::string_view text) {
    begin_value();
    text_ += '"';
    // Copies each run without special characters in one piece, then the escape, and goes on behind
    // it. The run may be empty, as between two adjacent quotes.
    while (true) {
        const auto special = std::ranges::find_if(text, [](char c) { return needs_escape(c); });
        text_ += std::string_view(text.begin(), special);
        if (special == text.end()) break;
        append_escape(text_, *special);
        text = {special + 1, text.end()};
    }
    text_ += '"';
}

void Writer::begin_array() {
    begin_value();
    text_ += '[';
    comma_due_ = false;
}

void Writer::end_array() {
    text_ += ']';
    // Set here as well as by the elements, because an empty array has none to set it.
    comma_due_ = true;
}

void Writer::begin_object() {
    begin_value();
    text_ += '{';
    comma_due_ = false;
}

// Goes through `string` for the comma and the escapes, then clears the flag so that no comma lands
// between the colon and the value.
void Writer::key(std::string_view key) {
    string(key);
    text_ += ':';
    comma_due_ = false;
}

void Writer::end_object() {
    text_ += '}';
    comma_due_ = true;
}

}  // namespace dravik::json
