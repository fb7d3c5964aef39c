#include "host/formulas/reference_style.hpp"

#include "dravik/core/format.hpp"

namespace dravik::host {
namespace {

/// "R", "R[-2]" or "R5"; the same with "C" for a column.
std::string r1c1_coordinate(char axis, std::int32_t at, std::int32_t origin, bool is_absolute) {
    if (is_absolute) return formatted("{}{}", axis, at + 1);
    return at == origin ? std::string(1, axis) : formatted("{}[{}]", axis, at - origin);
}

std::string a1_corner(const Reference& reference, Position at, Reference::Anchors anchors) {
    std::string text;
    if (reference.span != Reference::Span::Rows) text += (anchors.column ? "$" : "") + column_letters(at.column);
    if (reference.span != Reference::Span::Columns) text += formatted("{}{}", anchors.row ? "$" : "", at.row + 1);
    return text;
}

std::string r1c1_corner(const Reference& reference, Position at, Reference::Anchors anchors, Position origin) {
    std::string text;
    if (reference.span != Reference::Span::Columns) text += r1c1_coordinate('R', at.row, origin.row, anchors.row);
    if (reference.span != Reference::Span::Rows) text += r1c1_coordinate('C', at.column, origin.column, anchors.column);
    return text;
}

/// The two corners joined by a colon, or one alone when they are written alike and `alike_stands_alone`.
template <class WriteCorner>
std::string corners_text(const Reference& reference, bool alike_stands_alone, const WriteCorner& write) {
    std::string text = write(reference.area.first, reference.first_anchors);
    const std::string last = write(reference.area.last, reference.last_anchors);
    if (last != text || !alike_stands_alone) text += ':' + last;
    return reference.is_spill ? text + '#' : text;
}

std::string r1c1_reference(std::string_view written, const Reference& reference, Position origin) {
    // A reference to cells that are gone is written "#REF!" in either style.
    if (!reference.sheet) return std::string(written);
    const std::size_t cells = written.rfind('!') + 1;  // 0 without a sheet
    return std::string(written.substr(0, cells)) +
           corners_text(reference, true, [&](Position at, Reference::Anchors anchors) {
               return r1c1_corner(reference, at, anchors, origin);
           });
}

}  // namespace

std::string a1_text(const Reference& reference) {
    // Whole columns and rows are always a range in this style, "D:D", where the other writes "C4" alone.
    return corners_text(reference, reference.span == Reference::Span::Cells,
                        [&](Position at, Reference::Anchors anchors) { return a1_corner(reference, at, anchors); });
}

std::string r1c1_text(const Expression& formula, Position origin) {
    std::string text;
    std::size_t written = 0;
    for (const auto& step : formula.steps) {
        const auto* reference = std::get_if<Reference>(&step);
        if (!reference) continue;
        text.append(formula.text, written, reference->offset - written);
        text += r1c1_reference(std::string_view(formula.text).substr(reference->offset, reference->length), *reference,
                               origin);
        written = reference->offset + reference->length;
    }
    return text.append(formula.text, written);
}

}  // namespace dravik::host
