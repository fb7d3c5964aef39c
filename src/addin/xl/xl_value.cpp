/*
 * Converts engine values to `XLOPER12`s and manages the buffers behind them. The constructor
 * encodes the value as a single cell, then `fill_array` replaces that result if there are cells to
 * hold; the encoder passed along decides how empties look at both levels. `release` hands the
 * buffers to a heap copy, and `free_xloper` wraps that copy in an `XlValue` again so that one
 * destructor does all the freeing.
 */
#include "addin/xl/xl_value.hpp"

#include <limits>
#include <memory>
#include <span>

#include "dravik/core/fault.hpp"
#include "dravik/core/utf16.hpp"

namespace dravik::addin {
namespace {

constexpr XLOPER12 value_error{{.err = xlerrValue}, xltypeErr};

// The first unit holds the length and no terminator follows: "abc" takes four units, 3 and then
// the letters.
XLOPER12 encode_xl_string(std::string_view text) {
    const std::size_t length = utf16_length(text);
    if (length > max_xl_text_length) return value_error;
    auto* units = new char16_t[length + 1];
    units[0] = static_cast<char16_t>(length);
    write_utf16(text, units + 1);
    return {{.str = units}, xltypeStr | xlbitDLLFree};
}

XLOPER12 encode_cell(const EngineValue& value) {
    if (const double* number = value.number()) return {{.num = *number}, xltypeNum};
    if (const std::string* text = value.text()) return encode_xl_string(*text);
    if (const bool* boolean = value.boolean()) return {{.xbool = *boolean}, xltypeBool};
    if (const auto* error = value.error()) return {{.err = error->code}, xltypeErr};
    // For an array with cells the error is only a placeholder until `fill_array` runs; an array
    // nested in a cell keeps it.
    return value.is_empty() || value.cells().empty() ? XLOPER12{.xltype = xltypeNil} : value_error;
}

XLOPER12 encode_shown_cell(const EngineValue& value) {
    return value.is_empty() || value.cells().empty() ? encode_xl_string("") : encode_cell(value);
}

void free_text(const XLOPER12& value) {
    // Compares the base type, since `encode_xl_string` sets `xlbitDLLFree` beside `xltypeStr`.
    if (base_type(value) == xltypeStr) delete[] value.val.str;
}

}  // namespace

XlValue::XlValue(const EngineValue& value) : XlValue(value, encode_cell) {}

XlValue XlValue::for_cell(const EngineValue& value) {
    return XlValue(value, encode_shown_cell);
}

// Delegating makes the object whole before its cells are filled, so that a failed allocation frees the earlier ones.
XlValue::XlValue(const EngineValue& value, XLOPER12 (*encode)(const EngineValue&)) : XlValue(encode(value)) {
    if (value.array() && !value.cells().empty()) fill_array(*value.array(), encode);
}

void XlValue::fill_array(const EngineValue::Array& array, XLOPER12 (*encode)(const EngineValue&)) {
    const std::size_t count = array.rows * array.columns;
    // Also keeps the casts of rows and columns below from truncating.
    ensure(count <= std::numeric_limits<std::int32_t>::max(), "an array's size fits Excel's counts");
    // Zeroed and attached to `raw_` before any encoding, so that if a later text fails to
    // allocate, the destructor can walk the whole block and skip the unfilled cells.
    auto* cells = new XLOPER12[count]{};
    raw_.val.array = {cells, static_cast<std::int32_t>(array.rows), static_cast<std::int32_t>(array.columns)};
    raw_.xltype = xltypeMulti;
    for (const EngineValue& value : array.values)
        *cells++ = encode(value);
    // Each its own, for a cell shows an empty value as an empty text.
    for (std::size_t empty = array.values.size(); empty < count; ++empty)
        *cells++ = encode(EngineValue::Blank{});
}

XlValue::~XlValue() {
    free_text(raw_);
    if (base_type(raw_) != xltypeMulti) return;
    const auto [cells, rows, columns] = raw_.val.array;
    // One level is enough, because neither encoder produces an array inside a cell.
    for (const XLOPER12& cell : std::span(cells, static_cast<std::size_t>(rows) * columns))
        free_text(cell);
    delete[] cells;
}

XLOPER12* XlValue::release() && {
    // Allocates before `raw_` is cleared: if this throws, the buffers still belong to this object.
    auto* released = new XLOPER12{raw_.val, raw_.xltype | xlbitDLLFree};
    raw_.xltype = xltypeNil;
    return released;
}

void free_xloper(XLOPER12* released) noexcept {
    if (!released || !(released->xltype & xlbitDLLFree)) return;
    const std::unique_ptr<XLOPER12> box(released);
    // Takes over the buffers through a shallow copy and frees them on leaving, while `box` frees
    // only the outer struct.
    const XlValue content(*box);
}

std::optional<std::string> read_xl_string(const XLOPER12& value) {
    if (base_type(value) != xltypeStr || !value.val.str) return std::nullopt;
    // The count in the first unit sets how much is read, so a count of 0 gives an empty text, not
    // none.
    return to_utf8({value.val.str + 1, value.val.str[0]});
}

}  // namespace dravik::addin
