/*
 * Turns the scanner's tokens into typed values and checks the brackets, commas and colons between
 * them. Arrays and objects share `open`, `comma_before` and `close`, which keep a depth and a flag
 * that says whether a bracket was opened with nothing after it yet. One flag serves every level,
 * because an outer container that gets control back has already had an element. A value of the
 * wrong kind is described in the message along with what the caller wanted.
 */
#include "dravik/core/json/reader.hpp"

#include <cmath>
#include <cstdint>
#include <utility>

#include "dravik/core/diagnostic_text.hpp"
#include "dravik/core/fault.hpp"
#include "dravik/core/text.hpp"

namespace dravik::json {
namespace {

constexpr std::string_view end_in_list = "EOF while parsing a list";
constexpr std::string_view end_in_object = "EOF while parsing an object";

}  // namespace

// The first byte alone decides the kind, so `nul` counts as null here and fails only when the
// literal is read.
Read<Kind> Reader::peek() {
    const auto next = scanner_.peek();
    if (!next) return fail(end_in_value);
    switch (*next) {
        case 'n': return Kind::Null;
        case 't':
        case 'f': return Kind::Boolean;
        case '"': return Kind::String;
        case '[': return Kind::Array;
        case '{': return Kind::Object;
        default: break;
    }
    if (*next == '-' || is_digit(*next)) return Kind::Number;
    return refuse_next_value();
}

Read<> Reader::null() {
    if (!at_null()) return invalid_type("unit");
    return scanner_.literal("null");
}

Read<bool> Reader::boolean() {
    DRAVIK_TRY(const Kind kind, peek());
    if (kind != Kind::Boolean) return invalid_type("a boolean");
    const bool value = scanner_.peek() == 't';
    DRAVIK_CHECK(scanner_.literal(value ? "true" : "false"));
    return value;
}

Read<NumberToken> Reader::number_token(std::string_view wanted) {
    DRAVIK_TRY(const Kind kind, peek());
    if (kind != Kind::Number) return invalid_type(wanted);
    return scanner_.number();
}

// A number too large for a double is refused, not turned into infinity: `1e999` gives "number out
// of range".
Read<double> Reader::value_of(const NumberToken& number) const {
    const auto value = parse_double(number.text);
    if (!value || !std::isfinite(*value)) return fail("number out of range");
    return *value;
}

Read<double> Reader::number() {
    DRAVIK_TRY(const NumberToken token, number_token("f64"));
    return value_of(token);
}

template <class Integer>
Read<Integer> Reader::integer(std::string_view wanted) {
    DRAVIK_TRY(const NumberToken token, number_token(wanted));
    if (const auto value = parse_integer<Integer>(token.text)) return *value;
    // When `1.5` is refused as an `i32`, the message is "invalid type: floating point `1.5`,
    // expected i32"; when `-1` is refused as a `u32`, it is "invalid value: integer `-1`, expected
    // u32".
    DRAVIK_TRY(const std::string found, found_text(token));
    return fail(formatted("invalid {}: {}, expected {}", token.is_integer ? "value" : "type", found, wanted));
}

template Read<std::int32_t> Reader::integer(std::string_view);
template Read<std::int64_t> Reader::integer(std::string_view);
template Read<std::uint32_t> Reader::integer(std::string_view);
template Read<std::uint64_t> Reader::integer(std::string_view);

Read<std::string_view> Reader::string(std::string_view wanted) {
    if (scanner_.peek() != '"') return invalid_type(wanted);
    return scanner_.string();
}

// Skipped text must still be well-formed, and nested containers count towards `max_depth`. A
// skipped number is checked for its form only, so `1e999` passes here though `number` refuses it.
Read<> Reader::skip_value() {
    DRAVIK_TRY(const Kind kind, peek());
    switch (kind) {
        case Kind::Null: DRAVIK_CHECK(null()); break;
        case Kind::Boolean: DRAVIK_CHECK(boolean()); break;
        case Kind::Number: DRAVIK_CHECK(scanner_.number()); break;
        case Kind::String: DRAVIK_CHECK(scanner_.string()); break;
        case Kind::Array: return for_each_element([&] { return skip_value(); });
        case Kind::Object: return for_each_member([&](const std::string&) { return skip_value(); });
    }
    return {};
}

Read<> Reader::open(char bracket, std::string_view wanted) {
    if (!scanner_.take(bracket)) return invalid_type(wanted);
    // With `max_depth` at 127, the 127th open bracket is accepted and the 128th fails, which
    // bounds the recursion of the callers.
    if (++depth_ > max_depth) return fail("recursion limit exceeded");
    just_opened_ = true;
    return {};
}

bool Reader::close(char bracket) {
    if (!scanner_.take(bracket)) return false;
    --depth_;
    // An element has now been read on the level outside. Without this reset, `[[]1]` would pass,
    // since the flag set by the inner bracket would excuse the missing comma.
    just_opened_ = false;
    return true;
}

// Runs after `close` has failed, so the next byte is not the closing bracket. The first element
// needs no comma; in `[1,]` the comma is taken and the bracket behind it is refused.
Read<> Reader::comma_before(char closing_bracket) {
    if (!scanner_.peek()) return fail(closing_bracket == ']' ? end_in_list : end_in_object);
    if (std::exchange(just_opened_, false)) return {};
    if (!scanner_.take(',')) return scanner_.refuse_next(formatted("expected `,` or `{}`", closing_bracket));
    const auto next = scanner_.peek();
    if (!next) return fail(end_in_value);
    if (next == closing_bracket) return scanner_.refuse_next("trailing comma");
    return {};
}

Read<> Reader::begin_array(std::string_view wanted) {
    return open('[', wanted);
}

Read<bool> Reader::next_element() {
    if (close(']')) return false;
    DRAVIK_CHECK(comma_before(']'));
    return true;
}

// For a caller that has all the elements it wants. After two wanted elements, `[1,2,]` is a
// trailing comma and `[1,2,3]` has trailing characters.
Read<> Reader::end_array() {
    if (close(']')) return {};
    if (!scanner_.peek()) return fail(end_in_list);
    const bool trailing_comma = scanner_.take(',') && scanner_.peek() == ']';
    return scanner_.refuse_next(trailing_comma ? "trailing comma" : "trailing characters");
}

Read<> Reader::begin_object(std::string_view wanted) {
    return open('{', wanted);
}

Read<std::optional<std::string_view>> Reader::next_key() {
    if (close('}')) return std::nullopt;
    DRAVIK_CHECK(comma_before('}'));
    if (scanner_.peek() != '"') return scanner_.refuse_next("key must be a string");
    DRAVIK_TRY(const std::string_view key, scanner_.string());
    return key;
}

Read<> Reader::colon() {
    if (scanner_.take(':')) return {};
    return scanner_.refuse_next(scanner_.peek() ? "expected `:`" : end_in_object);
}

Read<> Reader::end_variant() {
    if (close('}')) return {};
    return fail(scanner_.peek() ? "expected value" : end_in_object);
}

Read<> Reader::end_text() {
    if (scanner_.peek()) return scanner_.refuse_next("trailing characters");
    return {};
}

// Reading the found value can itself fail, as for `nul`, and that failure is then reported in
// place of the wrong type.
Failure<Error> Reader::invalid_type(std::string_view wanted) {
    const auto found = found_text();
    if (!found) return Failure<Error>(found.error());
    return fail(formatted("invalid type: {}, expected {}", *found, wanted));
}

Failure<Error> Reader::invalid_length(std::size_t position, std::string_view wanted, std::size_t size) const {
    const std::string_view plural = size == 1 ? "" : "s";
    return fail(formatted("invalid length {}, expected {} with {} element{}", position, wanted, size, plural));
}

Read<std::string> Reader::found_text() {
    DRAVIK_TRY(const Kind kind, peek());
    switch (kind) {
        case Kind::Null: DRAVIK_CHECK(null()); return "null";
        case Kind::Boolean: return boolean().map([](bool value) { return formatted("boolean `{}`", value); });
        case Kind::Number: return scanner_.number().and_then([&](NumberToken token) { return found_text(token); });
        case Kind::String: return string().map([](std::string_view text) { return "string " + quoted_text(text); });
        case Kind::Array: return "sequence";
        case Kind::Object: return "map";
    }
    throw Fault("unknown kind of JSON value");
}

Read<std::string> Reader::found_text(const NumberToken& number) const {
    // Comes first for integers too, so a number beyond the range of a double is reported as out of
    // range rather than by its kind.
    DRAVIK_TRY(const double value, value_of(number));
    if (number.is_integer) return formatted("integer `{}`", number.text);
    std::string text;
    append_json_number(text, value);
    return formatted("floating point `{}`", text);
}

}  // namespace dravik::json
