#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <variant>

// The names in a struct or a std::variant are given once, by a function in its namespace:
//
//     constexpr auto describe(Type<Coupon>) {
//         return strict_record("Coupon", field("rate", &Coupon::rate), field("periods", &Coupon::periods).defaulted());
//     }
//
//     constexpr auto describe(Type<std::variant<Unset, double, Coupon>>) {
//         return tagged_union("Terms", without_data("Unset"), with_value("Flat"), with_value("Stepped"));
//     }
//
// Writing JSON, reading it and the diagnostic text all follow from that. An enum needs only its `names_of`.
namespace dravik {

template <class T>
struct Type {};

template <class T>
concept Described = requires {
    describe(Type<T>{});
};

template <Described T>
inline constexpr auto description_of = describe(Type<T>{});

template <class T, template <class...> class Template>
inline constexpr bool is_instance_of = false;

template <template <class...> class Template, class... Arguments>
inline constexpr bool is_instance_of<Template<Arguments...>, Template> = true;

template <class Record, class Value>
struct Field {
    std::string_view key;
    Value Record::*member;
    bool required = !is_instance_of<Value, std::optional>;
    bool written_when_empty = true;
    bool counts = false;

    /// May be missing when read, and then keeps the value that the struct initialises it with.
    constexpr Field defaulted() const { return {key, member, false, written_when_empty, counts}; }

    /// Not written when it is absent, an empty list or false.
    constexpr Field omitted_when_empty() const { return {key, member, false, false, counts}; }

    /// A number of things, which the reader's messages call "usize" and not "u64".
    constexpr Field a_count() const { return {key, member, required, written_when_empty, true}; }
};

template <class Record, class Value>
constexpr Field<Record, Value> field(std::string_view key, Value Record::*member) {
    return {key, member};
}

template <class... Fields>
struct RecordDescription {
    static constexpr std::size_t size = sizeof...(Fields);

    std::string_view name;
    bool strict;
    std::tuple<Fields...> fields;
};

/// Refuses a key that is not its own.
template <class... Fields>
constexpr RecordDescription<Fields...> strict_record(std::string_view name, Fields... fields) {
    return {name, true, {fields...}};
}

/// Drops a key that is not its own.
template <class... Fields>
constexpr RecordDescription<Fields...> lenient_record(std::string_view name, Fields... fields) {
    return {name, false, {fields...}};
}

struct VariantWithoutData {
    std::string_view name;
};

template <class Member>
struct VariantWithValue {
    std::string_view name;
    Member member;

    template <class Alternative>
    constexpr auto& value_of(Alternative& alternative) const {
        if constexpr (std::is_null_pointer_v<Member>)
            return alternative;
        else
            return alternative.*member;
    }
};

constexpr VariantWithoutData without_data(std::string_view name) {
    return {name};
}

/// Carries one unnamed value: the given member of the alternative, or else the alternative itself.
template <class Member = std::nullptr_t>
constexpr VariantWithValue<Member> with_value(std::string_view name, Member member = nullptr) {
    return {name, member};
}

template <class... Fields>
constexpr RecordDescription<Fields...> with_fields(std::string_view name, Fields... fields) {
    return strict_record(name, fields...);
}

template <class... Variants>
struct UnionDescription {
    std::string_view name;
    std::tuple<Variants...> variants;
};

/// One of `without_data`, `with_value` and `with_fields` for each alternative, in the std::variant's order.
template <class... Variants>
constexpr UnionDescription<Variants...> tagged_union(std::string_view name, Variants... variants) {
    return {name, {variants...}};
}

/// Calls the visitor with the description and the value of the alternative that is held.
template <std::size_t index = 0, class Union, class Visitor>
decltype(auto) visit_described(const Union& value, const Visitor& visitor) {
    if constexpr (index + 1 < std::variant_size_v<Union>)
        if (value.index() != index) return visit_described<index + 1>(value, visitor);
    return visitor(std::get<index>(description_of<Union>.variants), std::get<index>(value));
}

}  // namespace dravik
