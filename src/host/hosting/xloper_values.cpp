/*
 * Converts between the host's values and XLOPER12, in both directions. OwnedXloper encodes an
 * operand or a reference and keeps the cells, texts and rectangle that its XLOPER12 points into,
 * so it must outlive the use of that value. The readers copy what they find into values of the
 * host's own, and answer none for a type, length or shape that they cannot take. Operands and
 * answers share read_grid and differ in what an empty value becomes.
 */
#include "host/hosting/xloper_values.hpp"

#include <algorithm>
#include <cmath>
#include <span>

#include "dravik/core/overloaded.hpp"
#include "dravik/core/text.hpp"
#include "dravik/core/utf16.hpp"

namespace dravik::host {
namespace {

/// `empty` is what an empty or missing value reads as.
std::optional<Value> read_value(const XLOPER12& value, const Value& empty) {
    switch (base_type(value)) {
        case xltypeNum: return std::isfinite(value.val.num) ? Value(value.val.num) : Value(CellError::Number);
        case xltypeInt: return static_cast<double>(value.val.w);
        case xltypeBool: return value.val.xbool != 0;
        case xltypeErr: return static_cast<CellError>(value.val.err);
        case xltypeStr: return read_text(value);
        case xltypeNil:
        case xltypeMissing: return empty;
        default: return std::nullopt;
    }
}

/// The UTF-16 of a host's text. As in WTF-8, a surrogate may stand alone in it, written as if it were a character
/// (ED A0 80 for U+D800), and it arrives as that one unit: Excel holds any sequence of units, paired or not.
std::u16string to_units(std::string_view text) {
    std::u16string units;
    for (std::size_t from = 0, lead; (lead = text.find('\xED', from)) != std::string_view::npos;) {
        from = lead + 1;
        // ED also leads the ordinary characters U+D000 to U+D7FF, whose second byte is below A0.
        // Those are passed over but stay in the text, to be converted with the stretch around
        // them.
        if (lead + 2 >= text.size() || (text[lead + 1] & 0xE0) != 0xA0 || !is_continuation_byte(text[lead + 2]))
            continue;
        units += to_utf16(text.substr(0, lead));
        // For ED A0 80, A0 gives 20 hex, shifted to 800, and 80 gives 0, which with D000 makes
        // D800.
        units += static_cast<char16_t>(0xD000 | (text[lead + 1] & 0x3F) << 6 | (text[lead + 2] & 0x3F));
        text.remove_prefix(lead + 3);
        from = 0;
    }
    return units + to_utf16(text);
}

}  // namespace

OwnedXloper::OwnedXloper(const Operand& operand) {
    const auto* grid = std::get_if<Grid>(&operand);
    if (!grid) {
        xloper_ = encode(std::get<Value>(operand));
        return;
    }
    cells_.reserve(grid->values.size());
    for (const Value& value : grid->values)
        cells_.push_back(encode(value));
    xloper_ = {{.array = {cells_.data(), grid->rows, grid->columns}}, xltypeMulti};
}

OwnedXloper::OwnedXloper(std::uint64_t sheet_id, std::optional<Position> cell) {
    // Without a cell the pointer stays null, which is how a reference to the sheet alone is told
    // from one to a cell.
    if (cell)
        rectangles_ = std::make_unique<XLMREF12>(XLMREF12{1, {{cell->row, cell->row, cell->column, cell->column}}});
    xloper_ = {{.mref = {rectangles_.get(), sheet_id}}, xltypeRef};
}

XLOPER12 OwnedXloper::encode(const Value& value) {
    const auto encode_text = [&](const std::string& text) {
        // Exactly its size and without a terminator, so that the sanitizers catch a reader that expects one.
        const std::u16string text_units = to_units(text);
        // Growth of texts_ moves the inner vectors but not their buffers, so the pointers already
        // given to earlier cells stay valid.
        std::vector<char16_t>& units = texts_.emplace_back(text_units.size() + 1);
        // The first unit holds the length: "AB" is stored as 2, 'A', 'B'.
        units.front() = static_cast<char16_t>(text_units.size());
        std::ranges::copy(text_units, units.begin() + 1);
        return XLOPER12{{.str = units.data()}, xltypeStr};
    };
    return std::visit(Overloaded{
                          [](Blank) {
                              return XLOPER12{{}, xltypeNil};
                          },
                          [](Missing) {
                              return XLOPER12{{}, xltypeMissing};
                          },
                          [](double number) {
                              return XLOPER12{{.num = number}, xltypeNum};
                          },
                          [](bool truth) {
                              return XLOPER12{{.xbool = truth}, xltypeBool};
                          },
                          [](CellError error) {
                              return XLOPER12{{.err = static_cast<int>(error)}, xltypeErr};
                          },
                          encode_text,
                      },
                      value);
}

// A reference to a sheet alone also yields null, as it has no rectangles.
const void* memory_of(const XLOPER12& value) {
    switch (base_type(value)) {
        case xltypeStr: return value.val.str;
        case xltypeMulti: return value.val.array.lparray;
        case xltypeRef: return value.val.mref.lpmref;
        default: return nullptr;
    }
}

std::optional<std::string> read_text(const XLOPER12& value) {
    // The length is checked before any unit after it is read. A length of 0 is a valid, empty text
    // and not none.
    if (base_type(value) != xltypeStr || !value.val.str || value.val.str[0] > max_xl_text_length) return std::nullopt;
    return to_utf8({value.val.str + 1, value.val.str[0]});
}

namespace {

std::optional<Operand> read_grid(const XLOPER12& value, const Value& empty) {
    if (base_type(value) != xltypeMulti) return read_value(value, empty);
    const auto [cells, rows, columns] = value.val.array;
    // Past this check both sizes are positive, so their casts below cannot wrap and the span has
    // at least one cell.
    if (!cells || rows < 1 || columns < 1) return std::nullopt;
    Grid grid{rows, columns, {}};
    grid.values.reserve(static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns));
    for (const XLOPER12& cell : std::span(cells, static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns))) {
        std::optional<Value> read = read_value(cell, empty);
        // One unreadable cell rejects the whole array. An array inside an array ends here too, as
        // read_value does not take that type.
        if (!read) return std::nullopt;
        grid.values.push_back(std::move(*read));
    }
    return grid;
}

}  // namespace

std::optional<Operand> read_operand(const XLOPER12& value) {
    return read_grid(value, Blank());
}

std::optional<Operand> read_answer(const XLOPER12& value) {
    return read_grid(value, 0.0);
}

}  // namespace dravik::host
