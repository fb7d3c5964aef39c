#pragma once

#include <concepts>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dravik/core/description.hpp"
#include "dravik/core/enum_names.hpp"
#include "dravik/core/number_text.hpp"
#include "dravik/core/text.hpp"

// The form in which a message quotes a value whole: HullWhite { alpha: 0.03, strike: Some(Relative(0.01)) }.
namespace dravik {

/// In double quotes, with double quotes, backslashes and control characters escaped.
std::string quoted_text(std::string_view text);

/// Name { key: text, key: text }, or the name alone when there are no fields.
std::string diagnostic_record(std::string_view name,
                              std::initializer_list<std::pair<std::string_view, std::string>> fields);

/// Name(text, text)
std::string diagnostic_variant(std::string_view name, std::initializer_list<std::string> values);

/// For numbers, texts, named enums, described types, and optionals and vectors of them. Any other type takes part by
/// declaring a `diagnostic_text` of its own.
template <class T>
std::string diagnostic_text(const T& value);

namespace detail {

template <class T, class... Fields>
std::string described_text(const RecordDescription<Fields...>& record, const T& value) {
    const auto text = [&](const auto&... fields) {
        return diagnostic_record(record.name, {{fields.key, diagnostic_text(value.*fields.member)}...});
    };
    return std::apply(text, record.fields);
}

template <class T>
std::string described_text(const VariantWithoutData& variant, const T&) {
    return std::string(variant.name);
}

template <class T, class Member>
std::string described_text(const VariantWithValue<Member>& variant, const T& value) {
    return diagnostic_variant(variant.name, {diagnostic_text(variant.value_of(value))});
}

template <class T, class... Variants>
std::string described_text(const UnionDescription<Variants...>&, const T& value) {
    return visit_described(value, [](const auto& variant, const auto& held) { return described_text(variant, held); });
}

}  // namespace detail

template <class T>
std::string diagnostic_text(const T& value) {
    if constexpr (std::same_as<T, bool>) {
        return value ? "true" : "false";
    } else if constexpr (std::integral<T>) {
        return std::to_string(value);
    } else if constexpr (std::convertible_to<const T&, std::string_view>) {
        return quoted_text(value);
    } else if constexpr (NamedEnum<T>) {
        return std::string(to_string(value));
    } else if constexpr (is_instance_of<T, std::optional>) {
        return value ? diagnostic_variant("Some", {diagnostic_text(*value)}) : "None";
    } else if constexpr (is_instance_of<T, std::vector>) {
        std::vector<std::string> elements;
        for (const auto& element : value)
            elements.push_back(diagnostic_text(element));
        return "[" + join(elements, ", ") + "]";
    } else {
        return detail::described_text(description_of<T>, value);
    }
}

}  // namespace dravik
