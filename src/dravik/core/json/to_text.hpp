/*
 * Turns a C++ value into JSON text by choosing, at compile time, one branch of `write_json` for
 * its type. `to_text` starts a fresh `Writer`, and `write_json` calls itself for the parts of
 * optionals, tuples, maps and ranges. Described records and unions go through
 * `detail::write_described`, which comes back to `write_json` for each member it writes. All calls
 * share the one `Writer`, so the order of calls is the order of the output.
 */
#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "dravik/core/description.hpp"
#include "dravik/core/enum_names.hpp"
#include "dravik/core/json/writer.hpp"

namespace dravik::json {

/// Writes numbers, texts, named enums and described types; optionals (null when absent); maps keyed by text (objects);
/// and ranges, tuples and pairs (arrays). Any other type takes part by declaring a `write_json` of its own.
template <class T>
void write_json(Writer& writer, const T& value);

// The call to `write_json` is unqualified, so an overload declared beside a type in its own
// namespace is found when the template is instantiated.
template <class T>
std::string to_text(const T& value) {
    Writer writer;
    write_json(writer, value);
    return std::move(writer).text();
}

// Valid only inside an open object. `key` leaves no comma due, so the value follows the colon
// directly.
template <class T>
void write_member(Writer& writer, std::string_view key, const T& value) {
    writer.key(key);
    write_json(writer, value);
}

/// {"name":value}
template <class T>
void write_variant(Writer& writer, std::string_view name, const T& value) {
    writer.begin_object();
    write_member(writer, name, value);
    writer.end_object();
}

namespace detail {

// Decides whether a field may be left out. False and an absent optional count as empty, as does
// whatever reports `empty()`. A number does not, so 0 is still written, and neither does an
// optional that holds an empty string.
template <class T>
bool is_empty(const T& value) {
    if constexpr (requires { value.empty(); })
        return value.empty();
    else if constexpr (std::same_as<T, bool> || is_instance_of<T, std::optional>)
        return !value;
    else
        return false;
}

template <class T, class... Fields>
void write_described(Writer& writer, const RecordDescription<Fields...>& record, const T& value) {
    const auto write_field = [&](const auto& field) {
        const auto& member = value.*field.member;
        // A skipped field loses its key too: an absent optional then leaves no trace, where a
        // field with `written_when_empty` gives "key":null.
        if (field.written_when_empty || !is_empty(member)) write_member(writer, field.key, member);
    };
    writer.begin_object();
    // The comma fold runs from left to right, so members are written in the order of the
    // description. Reordering the fields there changes the text.
    std::apply([&](const auto&... fields) { (write_field(fields), ...); }, record.fields);
    writer.end_object();
}

template <class T, class... Variants>
void write_described(Writer& writer, const UnionDescription<Variants...>&, const T& value) {
    // The kind of variant decides the form: "Name" alone, {"Name":value}, or {"Name":{...}} with
    // the fields of a record.
    visit_described(value, [&]<class Variant>(const Variant& variant, const auto& held) {
        if constexpr (std::same_as<Variant, VariantWithoutData>) {
            writer.string(variant.name);
        } else if constexpr (is_instance_of<Variant, VariantWithValue>) {
            write_variant(writer, variant.name, variant.value_of(held));
        } else {
            writer.begin_object();
            writer.key(variant.name);
            // The variant serves as the description of the data it holds, and this call writes the
            // inner braces.
            write_described(writer, variant, held);
            writer.end_object();
        }
    });
}

}  // namespace detail

template <class T>
void write_json(Writer& writer, const T& value) {
    // The order of the branches matters. `bool` is also an unsigned integral type and would be
    // written as a number if tested later. A `std::string` is also a range, and so is a map, so
    // both must be caught before the last branch turns them into arrays.
    if constexpr (std::is_null_pointer_v<T>) {
        writer.null();
    } else if constexpr (std::same_as<T, bool>) {
        writer.boolean(value);
    } else if constexpr (std::signed_integral<T>) {
        // Widening picks one overload of `Writer::integer`. A plain `int` converts equally well to
        // both, and the call would be ambiguous.
        writer.integer(std::int64_t{value});
    } else if constexpr (std::unsigned_integral<T>) {
        writer.integer(std::uint64_t{value});
    } else if constexpr (std::same_as<T, double>) {
        writer.number(value);
    } else if constexpr (std::convertible_to<const T&, std::string_view>) {
        writer.string(value);
    } else if constexpr (NamedEnum<T>) {
        writer.string(to_string(value));
    } else if constexpr (Described<T>) {
        detail::write_described(writer, description_of<T>, value);
    } else if constexpr (is_instance_of<T, std::optional>) {
        value ? write_json(writer, *value) : writer.null();
    } else if constexpr (is_instance_of<T, std::tuple> || is_instance_of<T, std::pair>) {
        writer.begin_array();
        std::apply([&](const auto&... elements) { (write_json(writer, elements), ...); }, value);
        writer.end_array();
    } else if constexpr (requires { typename T::mapped_type; }) {
        writer.begin_object();
        // Members follow the iteration order of the map, so only a map with a fixed order gives
        // the same text for equal contents.
        for (const auto& [key, member] : value)
            write_member(writer, key, member);
        writer.end_object();
    } else {
        // The condition depends on `T`, so it is checked only for a type that reached this last
        // branch.
        static_assert(
            requires { std::begin(value); }, "describe the type, or include the header of its JSON form");
        writer.begin_array();
        for (const auto& element : value)
            write_json(writer, element);
        writer.end_array();
    }
}

}  // namespace dravik::json
