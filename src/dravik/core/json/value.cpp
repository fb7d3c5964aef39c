/*
 * Reads any JSON text into a `Value` and writes it back. Reading peeks at the kind of the next
 * value, puts the matching alternative in place and fills it. Arrays and objects hold further
 * `Value`s, so both directions recurse through the overloads here.
 */
#include "dravik/core/json/value.hpp"

#include "dravik/core/fault.hpp"
#include "dravik/core/json/from_text.hpp"
#include "dravik/core/text.hpp"

namespace dravik::json {
namespace {

// Tries the narrowest reading first: 5 is stored as `std::int64_t`, and 9223372036854775808, one
// too large for that, as `std::uint64_t`. Text that neither takes, such as 1.0 or
// 18446744073709551616, goes through `value_of`.
Read<> read_number(Reader& reader, Value& value) {
    DRAVIK_TRY(const NumberToken number, reader.number_token("a number"));
    if (const auto integer = parse_integer<std::int64_t>(number.text))
        value.content = *integer;
    else if (const auto large_integer = parse_integer<std::uint64_t>(number.text))
        value.content = *large_integer;
    else
        return detail::store(value.content, reader.value_of(number));
    return {};
}

}  // namespace

Value detail::value_of_own_text(std::string_view text) {
    auto value = from_text<Value>(text);
    // The text comes from `to_text`, not from a user, so a refusal is an error in the program and
    // is not returned as a `Read`.
    ensure(value.has_value(), "the JSON reader refused the writer's text");
    return *std::move(value);
}

// Objects are sorted maps, so members come out by key and not in the order read: {"b":1,"a":2} is
// written as {"a":2,"b":1}.
void write_json(Writer& writer, const Value& value) {
    std::visit([&](const auto& content) { write_json(writer, content); }, value.content);
}

Read<> read_json(Reader& reader, Value& value) {
    DRAVIK_TRY(const Kind kind, reader.peek());
    switch (kind) {
        case Kind::Null: return reader.null();
        // `emplace` drops the earlier content and returns a reference to the new alternative,
        // which is filled in place. After a failure the value may be partly filled.
        case Kind::Boolean: return read_json(reader, value.content.emplace<bool>());
        case Kind::Number: return read_number(reader, value);
        case Kind::String: return read_json(reader, value.content.emplace<std::string>());
        case Kind::Array: return read_json(reader, value.content.emplace<Value::Array>());
        case Kind::Object: return read_json(reader, value.content.emplace<Value::Object>());
    }
    throw Fault("unknown kind of JSON value");
}

}  // namespace dravik::json
