/*
 * Matches the members of a JSON object or array to the fields of one record. `begin` picks the
 * form by the kind of the next value, and `next_field` then stops just before a field's value,
 * which the caller must read before asking again. The fields already seen are remembered, to
 * refuse a repeated key and to find a missing field once the record has closed.
 */
#include "dravik/core/json/record_reader.hpp"

#include <vector>

#include "dravik/core/json/variant_reader.hpp"

namespace dravik::json {
namespace {

std::string unknown_field_message(std::string_view key, std::span<const FieldRule> fields) {
    if (fields.empty()) return formatted("unknown field `{}`, there are no fields", key);
    std::vector<std::string_view> keys;
    for (const FieldRule& field : fields)
        keys.push_back(field.key);
    return formatted("unknown field `{}`, expected {}", key, choice_text(keys));
}

}  // namespace

Read<> RecordReader::begin() {
    DRAVIK_TRY(const Kind kind, reader_.peek());
    by_key_ = kind == Kind::Object;
    if (!by_key_ && kind != Kind::Array) return reader_.invalid_type(title());
    return by_key_ ? reader_.begin_object() : reader_.begin_array();
}

Read<std::optional<std::size_t>> RecordReader::next_field() {
    DRAVIK_TRY(const auto field, by_key_ ? next_by_key() : next_by_position());
    if (field) {
        seen_.set(*field);
        next_in_order_ = *field + 1;
        return field;
    }
    // With required fields `a` and `b`, the array `[1]` leaves `b` unseen and fails with "invalid
    // length 1, expected struct X with 2 elements". Were `b` optional, the record would be
    // complete.
    const auto missing = first_missing();
    if (!missing) return std::nullopt;
    if (by_key_) return reader_.fail(formatted("missing field `{}`", rules_.fields[*missing].key));
    return reader_.invalid_length(*missing, title(), rules_.fields.size());
}

Read<std::optional<std::size_t>> RecordReader::next_by_key() {
    while (true) {
        DRAVIK_TRY(const auto key, reader_.next_key());
        if (!key) return std::nullopt;
        const auto field = field_named(*key);
        // This refusal and the next come before the colon is read, so the reported position is
        // right behind the key.
        if (field && seen_[*field]) return reader_.fail(formatted("duplicate field `{}`", *key));
        if (!field && rules_.strict) return reader_.fail(unknown_field_message(*key, rules_.fields));
        DRAVIK_CHECK(reader_.colon());
        if (field) return field;
        // An unknown key of a record that is not strict has its value read past, so the loop can
        // go on to the next key.
        DRAVIK_CHECK(reader_.skip_value());
    }
}

Read<std::optional<std::size_t>> RecordReader::next_by_position() {
    // Every position has been handed out, so the array has to close here; a further element is an
    // error.
    if (next_in_order_ == rules_.fields.size()) {
        DRAVIK_CHECK(reader_.end_array());
        return std::nullopt;
    }
    DRAVIK_TRY(const bool more, reader_.next_element());
    return more ? std::optional(next_in_order_) : std::nullopt;
}

std::optional<std::size_t> RecordReader::field_named(std::string_view key) const {
    // Most texts were written by us, so the key is nearly always the first one tried.
    for (std::size_t field = next_in_order_; field < rules_.fields.size(); ++field)
        if (rules_.fields[field].key == key) return field;
    for (std::size_t field = 0; field < next_in_order_; ++field)
        if (rules_.fields[field].key == key) return field;
    return std::nullopt;
}

std::optional<std::size_t> RecordReader::first_missing() const {
    for (std::size_t field = 0; field < rules_.fields.size(); ++field)
        if (rules_.fields[field].required && !seen_[field]) return field;
    return std::nullopt;
}

std::string RecordReader::title() const {
    if (rules_.union_name.empty()) return formatted("struct {}", rules_.name);
    return formatted("struct variant {}::{}", rules_.union_name, rules_.name);
}

}  // namespace dravik::json
