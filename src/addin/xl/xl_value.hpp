#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "addin/xl/engine_value.hpp"
#include "api/xloper.hpp"

namespace dravik::addin {

/// An `XLOPER12` that the add-in built, for a cell or as an operand of the callback. It frees what it holds.
class XlValue {
public:
    /// An operand of the callback. A text too long for a cell becomes #VALUE!, as does a browser view. An array
    /// without cells becomes an empty value, as does a missing value.
    explicit XlValue(const EngineValue& value);

    /// A result for a cell, the same but for what is empty: Excel shows an empty value that a function answers as 0,
    /// so a blank, a missing value and an array without cells become the empty text, in an array too.
    static XlValue for_cell(const EngineValue& value);

    static XlValue missing() { return XlValue(XLOPER12{.xltype = xltypeMissing}); }
    static XlValue integer(std::int32_t number) { return XlValue(XLOPER12{{.w = number}, xltypeInt}); }

    XlValue(XlValue&& other) noexcept : raw_(std::exchange(other.raw_, XLOPER12{.xltype = xltypeNil})) {}
    ~XlValue();

    const XLOPER12* get() const { return &raw_; }

    /// The value on the heap, marked for Excel to give back to `free_xloper`.
    [[nodiscard]] XLOPER12* release() &&;

    friend void free_xloper(XLOPER12* released) noexcept;

private:
    explicit XlValue(XLOPER12 raw) : raw_(raw) {}
    XlValue(const EngineValue& value, XLOPER12 (*encode)(const EngineValue&));

    void fill_array(const EngineValue::Array& array, XLOPER12 (*encode)(const EngineValue&));

    XLOPER12 raw_;
};

/// Frees what `XlValue::release` answered. Ignores null, and a value that is not marked as the add-in's.
void free_xloper(XLOPER12* released) noexcept;

/// None for another type of value, or a text without a buffer.
std::optional<std::string> read_xl_string(const XLOPER12& value);

}  // namespace dravik::addin
