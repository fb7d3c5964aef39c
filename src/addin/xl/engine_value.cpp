/*
 * Copies the values that Excel passes in into ones that the add-in owns, and compares, hashes and
 * writes these. Arguments enter through convert_worksheet_arguments, which hands each to
 * from_worksheet and so to scalar_from or array_from. An array is kept without the blanks at its
 * end, behind a shared pointer to const. Equality, digest_of and write_json rely on that one form,
 * so arrays that differ only in how many trailing blanks they were built with are treated alike.
 */
#include "addin/xl/engine_value.hpp"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>

#include "addin/xl/xl_value.hpp"
#include "dravik/core/fault.hpp"
#include "dravik/core/json/to_text.hpp"
#include "dravik/core/text.hpp"

namespace dravik::addin {
namespace {

// Sixteen whole columns of 2^20 rows just fit. The limit applies to the full size, before the
// empty end is dropped.
constexpr std::size_t max_array_cells = std::size_t{1} << 24;

WorksheetResult<EngineValue> scalar_from(const XLOPER12& value) {
    switch (base_type(value)) {
        case xltypeNum: return value.val.num;
        // Integers become doubles, so a 3 is the same value whichever of the two numeric types
        // Excel sent.
        case xltypeInt: return static_cast<double>(value.val.w);
        case xltypeBool: return value.val.xbool != 0;
        case xltypeErr: return EngineValue::Error{value.val.err};
        case xltypeMissing: return EngineValue::Missing{};
        case xltypeNil: return EngineValue::Blank{};
        case xltypeStr:
            if (auto text = read_xl_string(value)) return std::move(*text);
            return refuse("invalid worksheet text");
        // References end here, and so does an array nested in a cell of another, since array_from
        // converts its cells with this function.
        default: return refuse("engine arguments must be detached worksheet values");
    }
}

WorksheetResult<EngineValue> array_from(const XLOPER12& value) {
    const auto [cells, rows, columns] = value.val.array;
    // Comes before the casts below, which would turn a negative count into a huge one.
    if (rows < 1 || columns < 1 || !cells) return refuse("invalid worksheet array");
    EngineValue::Array array{static_cast<std::size_t>(rows), static_cast<std::size_t>(columns)};
    const std::size_t count = array.rows * array.columns;
    if (count > max_array_cells) return refuse("worksheet array is too large");
    // A whole column arrives as a million cells, most of them empty; those at its end are not copied.
    const std::span all(cells, count);
    const auto last = std::ranges::find_if(all.rbegin(), all.rend(),
                                           [](const XLOPER12& cell) { return base_type(cell) != xltypeNil; });
    // For a row of 7, empty, 9, empty, empty, the search from the end stops at the 9 and the
    // difference is 3: three cells are copied, and the gap between the numbers is kept as a blank.
    const std::span filled = all.first(static_cast<std::size_t>(all.rend() - last));
    array.values.reserve(filled.size());
    for (const XLOPER12& cell : filled) {
        // One cell that cannot be converted refuses the whole array.
        DRAVIK_TRY(EngineValue copy, scalar_from(cell));
        array.values.push_back(std::move(copy));
    }
    return array;
}

// The values leave out the blanks at the end, so the rows and columns are what tell a 3 by 1 array
// from a 5 by 1 one with the same contents.
void write_array(json::Writer& writer, const EngineValue::Array& array) {
    writer.begin_object();
    writer.key("Array");
    writer.begin_object();
    write_member(writer, "rows", array.rows);
    write_member(writer, "columns", array.columns);
    write_member(writer, "values", array.values);
    writer.end_object();
    writer.end_object();
}

}  // namespace

EngineValue::EngineValue(const EngineValue& other) : value_(copy_of(other.value_)) {}

EngineValue& EngineValue::operator=(const EngineValue& other) {
    // The copy is complete before the old content is replaced, so assigning a value to itself is
    // harmless.
    value_ = copy_of(other.value_);
    return *this;
}

EngineValue::Content EngineValue::copy_of(const Content& content) {
    if (const auto* text = std::get_if<std::string>(&content)) {
        std::string copy = *text;
        return Content(std::in_place_type<std::string>, std::move(copy));
    }
    // An array is shared here, not duplicated: only the pointer is copied, which works because
    // nothing changes an array once it is stored.
    return content;
}

EngineValue::EngineValue(Array array) {
    ensure(array.values.size() <= array.rows * array.columns, "an array holds at most one value for each of its cells");
    // One form for each array, so that equal arrays compare, hash and write alike.
    while (!array.values.empty() && std::holds_alternative<Blank>(array.values.back().value_))
        array.values.pop_back();
    value_ = std::make_shared<const Array>(std::move(array));
}

const EngineValue& EngineValue::Cells::blank() {
    static const EngineValue empty = Blank{};
    return empty;
}

WorksheetResult<EngineValue> EngineValue::from_worksheet(const XLOPER12* argument) {
    if (!argument) return refuse("null worksheet argument");
    return base_type(*argument) == xltypeMulti ? array_from(*argument) : scalar_from(*argument);
}

// Wider than is_empty: a text of nothing but white space counts too, while 0 and FALSE do not.
bool EngineValue::is_blank() const {
    return is_empty() || (text() && trim(*text()).empty());
}

std::optional<std::int32_t> EngineValue::first_error() const {
    for (const EngineValue& cell : cells().stored())
        if (const Error* found = cell.error()) return found->code;
    return std::nullopt;
}

// Adds to what the list already holds and keeps duplicates. The prefix must stand at the very
// start and in this case, so a text with a space before it is passed over.
void EngineValue::collect_handles(std::vector<std::string>& handles) const {
    for (const EngineValue& cell : cells().stored()) {
        const std::string* content = cell.text();
        if (content && (content->starts_with("VJObject:") || content->starts_with("VJEngine:")))
            handles.push_back(*content);
    }
}

// An error, an array or an empty value gives an empty text, so the result alone does not tell
// these apart.
std::string EngineValue::to_text() const {
    if (number()) return plain_text(*number());
    if (boolean()) return *boolean() ? "true" : "false";
    return text() ? *text() : "";
}

bool operator==(const EngineValue& a, const EngineValue& b) {
    const auto *left = a.array(), *right = b.array();
    // Two distinct arrays would compare by address inside the variant, so they go on to the
    // comparison by content below. The same array on both sides, or a pair with at most one array,
    // is settled here.
    if (left == right || !left || !right) return a.value_ == b.value_;
    return left->rows == right->rows && left->columns == right->columns && left->values == right->values;
}

// Has to agree with operator==: equal values need equal digests, which is why an array is mixed
// from its shape and cells and not from its pointer. The index of the kind held is the start, and
// the whole digest of a value that no branch below matches.
std::size_t digest_of(const EngineValue& value) {
    std::size_t digest = value.value_.index();
    // The shifts of the running digest make the order count, so 1, 2 and 2, 1 generally come out
    // different.
    const auto mix = [&](std::size_t part) { digest ^= part + 0x9e3779b97f4a7c15 + (digest << 6) + (digest >> 2); };
    if (const auto* number = value.number())
        mix(std::hash<double>()(*number));
    else if (const auto* text = value.text())
        mix(std::hash<std::string>()(*text));
    else if (const auto* boolean = value.boolean())
        mix(*boolean ? 1 : 0);
    else if (const auto* error = value.error())
        mix(static_cast<std::size_t>(error->code));
    else if (const auto* array = value.array()) {
        mix(array->rows);
        mix(array->columns);
        for (const EngineValue& cell : array->values)
            mix(digest_of(cell));
    } else if (const BrowserView* view = value.browser())
        mix(std::hash<const void*>()(view));
    return digest;
}

// Each value is written under the name of its kind, which keeps the number 1 and the text "1"
// apart.
void write_json(json::Writer& writer, const EngineValue& value) {
    if (const auto* number = value.number()) return write_variant(writer, "Number", *number);
    if (const auto* text = value.text()) return write_variant(writer, "Text", *text);
    if (const auto* boolean = value.boolean()) return write_variant(writer, "Boolean", *boolean);
    if (const auto* error = value.error()) return write_variant(writer, "Error", error->code);
    if (const auto* array = value.array()) return write_array(writer, *array);
    ensure(value.is_empty(), "a browser view is no part of a fingerprint");
    writer.string(value.is_missing() ? "Missing" : "Blank");
}

// Keeps one value for each argument and in the same order, as matching them to parameters by
// position requires. The first argument refused ends the conversion, and the values made so far
// are dropped.
WorksheetResult<std::vector<EngineValue>> convert_worksheet_arguments(std::span<const XLOPER12* const> arguments) {
    std::vector<EngineValue> values;
    values.reserve(arguments.size());
    for (const XLOPER12* argument : arguments) {
        DRAVIK_TRY(EngineValue value, EngineValue::from_worksheet(argument));
        values.push_back(std::move(value));
    }
    return values;
}

}  // namespace dravik::addin
