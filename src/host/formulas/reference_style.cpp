#include "host/formulas/reference_style.hpp"

#include "dravik/core/format.hpp"

namespace dravik::host {
namespace {

/// "R", "R[-2]" or "R5"; the same with "C" for a column.
std::string r1c1_coordinate(char axis, std::int32_t at, std::int32_t origin, bool is_absolute) {
    if (is_absolute) return formatted("{}{}", axis, at + 1);
    return at == origin ? std::string(1, axis) : formatted("{}[{}]", axis, at - origin);
}

/// One corner as written in A1 style, such as "$B2", in the other style.
std::string r1c1_corner(std::string_view written, Position at, Position origin) {
    const bool absolute_column = written.starts_with('$');
    const bool absolute_row = written.find('$', 1) != std::string_view::npos;
    return r1c1_coordinate('R', at.row, origin.row, absolute_row) +
           r1c1_coordinate('C', at.column, origin.column, absolute_column);
}

std::string r1c1_reference(std::string_view written, const Reference& reference, Position origin) {
    // A reference to cells that are gone is written "#REF!" in either style.
    if (!reference.sheet) return std::string(written);
    const std::size_t cells = written.rfind('!') + 1;  // 0 without a sheet
    std::string text(written.substr(0, cells));
    std::string_view corners = written.substr(cells);
    if (reference.is_spill) corners.remove_suffix(1);
    const std::size_t colon = corners.find(':');
    text += r1c1_corner(corners.substr(0, colon), reference.area.first, origin);
    if (colon != std::string_view::npos)
        text += ':' + r1c1_corner(corners.substr(colon + 1), reference.area.last, origin);
    return reference.is_spill ? text + '#' : text;
}

}  // namespace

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
