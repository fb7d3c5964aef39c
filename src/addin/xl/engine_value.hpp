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

    struct Array {
        std::size_t rows = 0;
        std::size_t columns = 0;
        std::vector<EngineValue> values;  ///< Row by row.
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

    /// An array's values, or else this value alone.
    std::span<const EngineValue> cells() const {
        return array() ? std::span<const EngineValue>(array()->values) : std::span(this, 1);
    }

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

    /// "Missing", {"Number":1.5}, {"Array":{"rows":1,"columns":1,"values":["Blank"]}}: the stuff of fingerprints.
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

template <class Map>
EngineValue EngineValue::substitute(const Map& replacements) const {
    if (const std::string* key = text()) {
        const auto found = replacements.find(*key);
        return found == replacements.end() ? *this : found->second;
    }
    if (!array()) return *this;
    Array substituted{array()->rows, array()->columns};
    substituted.values.reserve(cells().size());
    for (const EngineValue& cell : cells())
        substituted.values.push_back(cell.substitute(replacements));
    return substituted;
}

/// Stops at the first argument that cannot be copied.
WorksheetResult<std::vector<EngineValue>> convert_worksheet_arguments(std::span<const XLOPER12* const> arguments);

}  // namespace dravik::addin
