// The JSON reader: what it reads, the writer writes back in a form that reads to the same text again; skipping a value
// accepts what reading it does, and more only for a number out of range; and a refusal says where reading stopped.

#include <algorithm>
#include <charconv>

#include "dravik/core/json/from_text.hpp"
#include "dravik/core/json/value.hpp"
#include "tests/fuzz/fuzz_check.hpp"

namespace dravik::fuzz {
namespace {

/// "... at line L column C", with L no greater than the text has lines.
void require_position(const json::Error& error, std::string_view text) {
    const std::string& message = error.text;
    const std::size_t at = message.rfind(" at line ");
    require(at != std::string::npos && at > 0, "a refusal names its reason and line", message);
    const std::size_t column = message.find(" column ", at);
    require(column != std::string::npos, "a refusal names its column", message);
    std::size_t line = 0;
    const char* first = message.data() + at + 9;
    const auto [end, failure] = std::from_chars(first, message.data() + column, line);
    require(failure == std::errc() && end == message.data() + column, "the line is a number", message);
    require(line >= 1 && line <= 1 + static_cast<std::size_t>(std::ranges::count(text, '\n')),
            "the line lies in the text", message);
}

}  // namespace
}  // namespace dravik::fuzz

void dravik::fuzz::check_input(std::string_view text) {
    const auto value = json::from_text<json::Value>(text);
    json::Reader skipping(text);
    const bool skipped = skipping.skip_value() && skipping.end_text();
    // Skipping checks a number's form but not its range.
    require(skipped == value.has_value() || (skipped && value.error().text.starts_with("number out of range")),
            "skipping a value accepts what reading it accepts", value ? "read but not skipped" : value.error().text);
    if (!value) {
        require_position(value.error(), text);
        return;
    }

    const std::string written = json::to_text(*value);
    const auto again = json::from_text<json::Value>(written);
    require(again.has_value(), "the writer's text reads", written);
    require(json::to_text(*again) == written, "the writer's text reads to itself", written);
}
