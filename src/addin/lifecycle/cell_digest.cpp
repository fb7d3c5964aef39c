#include "addin/lifecycle/cell_digest.hpp"

#include <optional>
#include <string>
#include <vector>

#include "addin/registry/tracked_cells.hpp"

namespace dravik::addin {

CellDigest digest_of(const CellId& cell, bool formula_read, const TrackedCell& tracked) {
    const auto digest = [](const std::optional<std::string>& text) {
        return text ? std::optional(text_digest(*text)) : std::nullopt;
    };
    const auto& until_called = tracked.shown_until_called;
    return {cell,
            formula_read ? std::optional(tracked.present_formula_digest) : std::nullopt,
            digest(tracked.shown_handle),
            tracked.shows_an_error,
            until_called ? std::optional(digest(*until_called).value_or(0)) : std::nullopt,
            tracked.label};
}

std::vector<CellDigest> digests_of_sheet(const WorkbookRegistry& registry, SheetId sheet) {
    std::vector<CellDigest> digests;
    registry.visit_formulas_from(CellId{.sheet = sheet},
                                 [&](const CellId& cell, const auto& formula, const TrackedCell& tracked) {
                                     if (cell.sheet != sheet) return false;
                                     digests.push_back(digest_of(cell, formula.has_value(), tracked));
                                     return true;
                                 });
    return digests;
}

}  // namespace dravik::addin
