#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "addin/xl/worksheet_error.hpp"
#include "api/xloper.hpp"

namespace dravik::json {
class Writer;
}

namespace dravik::addin {

struct BrowserView;

/// A worksheet argument or result that owns all it holds, and so can outlive a call and cross threads. Immutable;
/// copies share an array or a view.
class EngineValue {
public:
    /// An omitted argument.
    struct Missing {
        friend bool operator==(Missing, Missing) = default;
    };

    /// An empty cell.
    struct Blank {
        friend bool operator==(Blank, Blank) = default;
    };

    struct Error {
        std::int32_t code;
        friend bool operator==(Error, Error) = default;
    };

    /// Row by row. The empty cells after the last that is not empty may be left out of `values`, and once the array
    /// is a value they are: a whole column that holds two quotes keeps two values.
    class Cells;

    struct Array {
        std::size_t rows = 0;
        std::size_t columns = 0;
        std::vector<EngineValue> values;

        /// All of them, the empty ones at the end included.
        Cells cells() const;
    };

    /// The answer of a job for the object browser. Never an argument.
    using Browser = std::shared_ptr<const BrowserView>;

    EngineValue() = default;
    EngineValue(const EngineValue& other);
    EngineValue(EngineValue&& other) noexcept = default;
    EngineValue& operator=(const EngineValue& other);
    EngineValue& operator=(EngineValue&& other) noexcept = default;
    ~EngineValue() = default;

    // Implicit, so that a body returns a number or a text as it is.
    EngineValue(Missing missing) : value_(missing) {}
    EngineValue(Blank blank) : value_(blank) {}
    EngineValue(double number) : value_(number) {}
    EngineValue(std::string text) : value_(std::move(text)) {}
    EngineValue(std::string_view text) : value_(std::string(text)) {}
    EngineValue(const char* text) : value_(std::string(text)) {}
    template <std::same_as<bool> Boolean>
    EngineValue(Boolean boolean) : value_(boolean) {}
    EngineValue(Error error) : value_(error) {}
    EngineValue(Array array);
    EngineValue(Browser view) : value_(std::move(view)) {}

    /// Copies a value that Excel passed. Fails for references, malformed values and arrays above 2^24 cells.
    static WorksheetResult<EngineValue> from_worksheet(const XLOPER12* argument);

    bool is_missing() const { return std::holds_alternative<Missing>(value_); }

    /// Omitted, or an empty cell.
    bool is_empty() const { return is_missing() || std::holds_alternative<Blank>(value_); }

    /// Empty, or a text of white space only.
    bool is_blank() const;

    // Each is null for a value of another kind.
    const double* number() const { return std::get_if<double>(&value_); }
    const std::string* text() const { return std::get_if<std::string>(&value_); }
    const bool* boolean() const { return std::get_if<bool>(&value_); }
    const Error* error() const { return std::get_if<Error>(&value_); }
    const Array* array() const { return shared<Array>(); }
    const BrowserView* browser() const { return shared<BrowserView>(); }

    /// An array's cells, the empty ones at its end included, or else this value alone.
    Cells cells() const;

    /// The code of the first error among the cells.
    std::optional<std::int32_t> first_error() const;

    /// Appends the cells' texts that begin "VJObject:" or "VJEngine:".
    void collect_handles(std::vector<std::string>& handles) const;

    /// A copy in which each text that is a key of the map gives way to the value mapped to it.
    template <class Map>
    EngineValue substitute(const Map& replacements) const;

    /// A number (1, 0.25), a text or a boolean (true, false) as text; empty for the other kinds.
    std::string to_text() const;

    friend bool operator==(const EngineValue& a, const EngineValue& b);

    /// A digest that tells the value from others without keeping it: values that are equal have the same.
    friend std::size_t digest_of(const EngineValue& value);

    /// "Missing", {"Number":1.5}, {"Array":{"rows":1,"columns":1,"values":["Blank"]}}: the stuff of fingerprints. The
    /// values of an array end at its last cell that is not empty,
    /// {"Array":{"rows":1048576,"columns":1,"values":[...]}}.
    friend void write_json(json::Writer& writer, const EngineValue& value);

private:
    template <class T>
    const T* shared() const {
        const auto* pointer = std::get_if<std::shared_ptr<const T>>(&value_);
        return pointer ? pointer->get() : nullptr;
    }

    using Content =
        std::variant<Missing, Blank, double, std::string, bool, Error, std::shared_ptr<const Array>, Browser>;

    /// GCC 12 destroys a variant whose copy of a text fails for want of memory as if it held a value, and so reads
    /// memory that is no value's. The text is copied first, and only what cannot fail is left to the variant.
    static Content copy_of(const Content& content);

    Content value_;
};

/// The cells of a value, row by row. Those after the last that is not empty are `Blank`, and cost nothing to hold.
class EngineValue::Cells {
public:
    class Iterator {
    public:
        using value_type = EngineValue;
        using difference_type = std::ptrdiff_t;

        Iterator() = default;
        Iterator(std::span<const EngineValue> stored, std::size_t index) : stored_(stored), index_(index) {}

        const EngineValue& operator*() const { return index_ < stored_.size() ? stored_[index_] : blank(); }
        const EngineValue* operator->() const { return &**this; }
        Iterator& operator++() {
            ++index_;
            return *this;
        }
        Iterator operator++(int) {
            Iterator before = *this;
            ++index_;
            return before;
        }
        friend bool operator==(const Iterator& a, const Iterator& b) { return a.index_ == b.index_; }

    private:
        std::span<const EngineValue> stored_;
        std::size_t index_ = 0;
    };

    Cells(std::span<const EngineValue> stored, std::size_t size) : stored_(stored), size_(size) {}

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const EngineValue& operator[](std::size_t index) const { return index < stored_.size() ? stored_[index] : blank(); }
    const EngineValue& front() const { return (*this)[0]; }
    Iterator begin() const { return {stored_, 0}; }
    Iterator end() const { return {stored_, size_}; }

    /// Up to the last that is not empty.
    std::span<const EngineValue> stored() const { return stored_; }
    /// The empty cells after those.
    std::size_t empty_after() const { return size_ - stored_.size(); }

private:
    static const EngineValue& blank();

    std::span<const EngineValue> stored_;
    std::size_t size_;
};

inline EngineValue::Cells EngineValue::Array::cells() const {
    return {values, rows * columns};
}

inline EngineValue::Cells EngineValue::cells() const {
    return array() ? array()->cells() : Cells(std::span(this, 1), 1);
}

template <class Map>
EngineValue EngineValue::substitute(const Map& replacements) const {
    if (const std::string* key = text()) {
        const auto found = replacements.find(*key);
        return found == replacements.end() ? *this : found->second;
    }
    if (!array()) return *this;
    Array substituted{array()->rows, array()->columns};
    substituted.values.reserve(array()->values.size());
    for (const EngineValue& cell : array()->values)
        substituted.values.push_back(cell.substitute(replacements));
    return substituted;
}

/// Stops at the first argument that cannot be copied.
WorksheetResult<std::vector<EngineValue>> convert_worksheet_arguments(std::span<const XLOPER12* const> arguments);

}  // namespace dravik::addin
