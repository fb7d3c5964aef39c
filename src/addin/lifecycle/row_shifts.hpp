#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "addin/lifecycle/cell_digest.hpp"
#include "addin/platform/automation_object.hpp"
#include "addin/registry/workbook_registry.hpp"
#include "addin/xl/cell_id.hpp"

// Where whole rows inserted or deleted unheard have taken a sheet's tracked cells, found in a few reads.
namespace dravik::addin {

/// What rows that came and went did to a sheet's tracked cells.
struct RowShifts {
    /// Each cell that moved, from its place to where it is now.
    std::vector<CellMove> moves;
    /// The cells whose rows were deleted.
    std::vector<CellId> gone;
};

/// The digest of the text that a place shows, none for what is no text.
using ReadShown = std::function<PlatformResult<std::optional<std::size_t>>(const CellId& place)>;

/// Whether the place carries the label, as Excel moves a cell's label with it.
using ReadLabel = std::function<PlatformResult<bool>(const CellId& place, std::uint64_t label)>;

/// Whether the place shows a formula of the cell's shape, as Excel rewrites a formula's references when rows move it.
using ReadFormula = std::function<PlatformResult<bool>(const CellDigest& cell, const CellId& place)>;

/// Tells what rows inserted and deleted did to a sheet's tracked cells, given in order, from the handles that its
/// definitions show, each at one place only. Such rows move every cell below them by the same number of rows, so the
/// handles are read at a few of the definitions' places, halving the span between two places until the definitions
/// shown there have moved alike: those between them have moved so too. A definition shown at no place read is looked
/// for where its neighbours went, and is gone where it is at neither. A cell that shows no handle goes with the
/// definitions of its row, or with those around it where both moved alike. Rows between two definitions next to each
/// other, where the later moved up by as many rows as lie between them, were all deleted. A cell that those leave open
/// and that carries a label, as a failing cell does, has moved as the definitions before or after it did where its
/// label stands there, which `read_label`, where given, reads. One that shows no handle and carries no label has moved
/// so where a formula of its shape stands where only one of the two ways took it, which `read_formula`, where given,
/// reads: where both show one, as in a filled block, the place tells neither apart. Rows taken for deleted are only
/// what the definitions' moves tell: a cell of theirs that shows no handle and whose formula stands, where no other
/// cell went, where the definitions before or after it took theirs, as where a macro swapped two lines by moves, leaves
/// the sheet to be followed whole.
///
/// None where that explains nothing, where it leaves a cell's fate open or tells the cells of one row apart, or where
/// it would take more than `most_reads` reads: the sheet is then to be followed whole. What lies between two places
/// read is taken on trust, and the passes at rest confirm it.
PlatformResult<std::optional<RowShifts>> find_row_shifts(std::span<const CellDigest> cells, const ReadShown& read,
                                                         std::size_t most_reads, const ReadLabel& read_label = {},
                                                         const ReadFormula& read_formula = {});

}  // namespace dravik::addin
