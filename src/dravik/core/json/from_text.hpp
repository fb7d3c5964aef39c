/*
 * Reads JSON text into C++ values by choosing, at compile time, the reading that fits each type.
 * `from_text` starts a reader on the text, and `read_json` recurses through optionals, vectors,
 * maps, unions and described records, all pulling from that one reader in text order. Records and
 * unions become constant tables of names and functions: the position of a field or variant is
 * found first, and it picks the function that reads the value. Failures pass straight up, and the
 * value being filled may then be partly written.
 */
#pragma once

#include <array>
#include <concepts>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dravik/core/description.hpp"
#include "dravik/core/enum_names.hpp"
#include "dravik/core/json/reader.hpp"
#include "dravik/core/json/record_reader.hpp"
#include "dravik/core/json/variant_reader.hpp"

namespace dravik::json {

/// Reads into a value that is still as default construction left it: a number, a text, a named enum, a described
/// type, or an optional, vector or text-keyed map of those. Any other type takes part by declaring a `read_json` of
/// its own.
template <class T>
Read<> read_json(Reader& reader, T& value);

/// The one value that the text holds.
template <class T>
Read<T> from_text(std::string_view text) {
    Reader reader(text);
    T value{};
    DRAVIK_CHECK(read_json(reader, value));
    // Without this, `1 2` would be taken as 1.
    DRAVIK_CHECK(reader.end_text());
    return value;
}

namespace detail {

template <class Target, class T>
Read<> store(Target& target, Read<T> read) {
    DRAVIK_TRY(target, std::move(read));
    return {};
}

// Names the integer in messages by its sign and width. A type for which `Reader::integer` has no
// instantiation compiles here but does not link.
template <std::integral Integer>
inline constexpr std::string_view integer_name = std::signed_integral<Integer> ? (sizeof(Integer) == 4 ? "i32" : "i64")
                                                                               : (sizeof(Integer) == 4 ? "u32" : "u64");

/// A place in a description: the record that a type is, or the one that a variant of it holds.
template <class T>
struct OwnRecord {
    // An empty union name makes the record's title in messages `struct X` instead of `struct
    // variant U::X`.
    static constexpr std::string_view union_name{};
    static constexpr const auto& record = description_of<T>;
};

template <class Union, std::size_t index>
struct VariantRecord {
    static constexpr std::string_view union_name = description_of<Union>.name;
    static constexpr const auto& record = std::get<index>(description_of<Union>.variants);
};

// Has one signature for every field of a record, whatever the field's type, so that pointers to it
// can share a table.
template <class Place, std::size_t index, class T>
Read<> read_field(Reader& reader, T& value) {
    constexpr auto field = std::get<index>(Place::record.fields);
    if constexpr (field.counts)
        return store(value.*field.member, reader.integer<std::uint64_t>("usize"));
    else
        return read_json(reader, value.*field.member);
}

// The rules and the field table are static because `RecordReader` keeps a reference to the rules,
// which in turn hold a span over `fields`. Both tables follow the order of the description, so an
// index from `next_field` fits either one.
template <class Place, class T, std::size_t... index>
Read<> read_fields(Reader& reader, T& value, std::index_sequence<index...>) {
    // `RecordReader` marks the fields it has seen in a bitset of this many bits.
    static_assert(sizeof...(index) <= RecordRules::max_fields);
    static constexpr std::array<FieldRule, sizeof...(index)> fields{
        {{std::get<index>(Place::record.fields).key, std::get<index>(Place::record.fields).required}...}};
    static constexpr RecordRules rules{Place::union_name, Place::record.name, Place::record.strict, fields};
    static constexpr std::array<Read<> (*)(Reader&, T&), sizeof...(index)> readers{read_field<Place, index, T>...};

    RecordReader record(reader, rules);
    DRAVIK_CHECK(record.begin());
    while (true) {
        DRAVIK_TRY(const auto field, record.next_field());
        if (!field) return {};
        DRAVIK_CHECK(readers[*field](reader, value));
    }
}

template <class Place, class T>
Read<> read_record(Reader& reader, T& value) {
    return read_fields<Place>(reader, value, std::make_index_sequence<Place::record.size>());
}

template <std::size_t index, class Union>
Read<> read_alternative(Reader& reader, VariantReader& variant, Union& value) {
    static constexpr auto description = std::get<index>(description_of<Union>.variants);
    using Description = std::remove_const_t<decltype(description)>;
    // Replaces what the union held with a fresh alternative before its data is read, so the
    // reading below fills a default-constructed value.
    auto& held = value.template emplace<index>();
    if constexpr (std::same_as<Description, VariantWithoutData>)
        return variant.without_data();
    else if constexpr (is_instance_of<Description, VariantWithValue>)
        return variant.with_data("newtype", [&] { return read_json(reader, description.value_of(held)); });
    else
        return variant.with_data("struct", [&] { return read_record<VariantRecord<Union, index>>(reader, held); });
}

template <class Union, std::size_t... index>
Read<> read_union(Reader& reader, Union& value, std::index_sequence<index...>) {
    // In the order of the variants, so the index found by name also picks the function in
    // `readers` and the alternative in the union.
    static constexpr std::array names{std::get<index>(description_of<Union>.variants).name...};
    static constexpr std::array readers{read_alternative<index, Union>...};
    DRAVIK_TRY(VariantReader variant, VariantReader::begin(reader, names));
    return readers[variant.index()](reader, variant, value);
}

}  // namespace detail

template <class T>
Read<> read_json(Reader& reader, T& value) {
    // Tested before the integers, because `bool` is an integral type too.
    if constexpr (std::same_as<T, bool>) {
        return detail::store(value, reader.boolean());
    } else if constexpr (std::integral<T>) {
        return detail::store(value, reader.integer<T>(detail::integer_name<T>));
    } else if constexpr (std::same_as<T, double>) {
        return detail::store(value, reader.number());
    } else if constexpr (std::same_as<T, std::string>) {
        return detail::store(value, reader.string());
    } else if constexpr (NamedEnum<T>) {
        DRAVIK_TRY(const std::size_t index, read_enum(reader, enum_names<T>));
        value = static_cast<T>(index);
        return {};
    } else if constexpr (is_instance_of<T, std::optional>) {
        if (!reader.at_null()) return read_json(reader, value.emplace());
        value.reset();
        return reader.null();
    } else if constexpr (is_instance_of<T, std::vector>) {
        value.clear();
        return reader.for_each_element([&] { return read_json(reader, value.emplace_back()); });
    } else if constexpr (requires { typename T::mapped_type; }) {
        return reader.for_each_member([&](std::string key) {
            // A repeated key starts again from a fresh value, so the last one wins:
            // `{"a":1,"a":2}` leaves 2 under `a`, with nothing kept of the first.
            return read_json(reader, value.insert_or_assign(std::move(key), typename T::mapped_type{}).first->second);
        });
    } else if constexpr (is_instance_of<T, std::variant>) {
        return detail::read_union(reader, value, std::make_index_sequence<std::variant_size_v<T>>());
    } else {
        static_assert(Described<T>, "describe the type, or include the header of its JSON form");
        return detail::read_record<detail::OwnRecord<T>>(reader, value);
    }
}

}  // namespace dravik::json
