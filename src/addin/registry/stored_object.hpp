#pragma once

#include <concepts>
#include <memory>
#include <string_view>
#include <typeindex>
#include <utility>

#include "addin/xl/worksheet_error.hpp"
#include "dravik/core/fault.hpp"

namespace dravik::addin {

/// Makes a type storable, by naming it as handles and messages do:
///
///     template <>
///     struct ObjectKind<Portfolio> {
///         static constexpr std::string_view name = "Portfolio";
///     };
///
/// A type whose values are of several kinds (an instrument is a "Swap" or a "Loan") adds
/// `static std::string_view of(const T&)`, answering a text that lives as long as the value. Its `name` is then only
/// what a mismatch says was expected.
template <class T>
struct ObjectKind;

template <class T>
concept Storable = std::convertible_to<decltype(ObjectKind<T>::name), std::string_view>;

[[nodiscard]] inline Failure<WorksheetError> kind_mismatch(std::string_view expected, std::string_view found) {
    return refuse("expected {}, found {}", expected, found);
}

/// A shared, immutable value of any storable type.
class StoredObject {
public:
    template <Storable T>
    StoredObject(std::shared_ptr<const T> value)
        : kind_(kind_of(value.get())), type_(typeid(T)), value_(std::move(value)) {}

    template <Storable T>
    StoredObject(T value) : StoredObject(std::make_shared<const T>(std::move(value))) {}

    std::string_view kind_name() const { return kind_; }

    /// Null when the value is of another type.
    template <Storable T>
    std::shared_ptr<const T> get_if() const {
        return type_ == typeid(T) ? std::static_pointer_cast<const T>(value_) : nullptr;
    }

    template <Storable T>
    WorksheetResult<std::shared_ptr<const T>> get() const {
        if (auto value = get_if<T>()) return value;
        return kind_mismatch(ObjectKind<T>::name, kind_);
    }

private:
    template <class T>
    static std::string_view kind_of(const T* value) {
        ensure(value != nullptr, "a stored object has a value");
        if constexpr (requires { ObjectKind<T>::of(*value); })
            return ObjectKind<T>::of(*value);
        else
            return ObjectKind<T>::name;
    }

    std::string_view kind_;
    std::type_index type_;
    std::shared_ptr<const void> value_;
};

}  // namespace dravik::addin
