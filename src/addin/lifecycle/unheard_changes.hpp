#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "addin/lifecycle/formula_reader.hpp"
#include "addin/lifecycle/sheet_change.hpp"
#include "addin/platform/automation_object.hpp"
#include "addin/workbooks/workbooks.hpp"
#include "addin/xl/cell_id.hpp"

namespace dravik::addin {

/// A workbook of more tracked cells than this is checked at most this many cells a pass that finds them as they were,
/// and formulas of at most `most_characters_checked_at_rest`, so that a pass costs Excel about the same whatever the
/// formulas; the next pass goes on from there. A smaller workbook is checked whole.
inline constexpr std::size_t most_cells_checked_at_rest = 10'000;
inline constexpr std::size_t most_characters_checked_at_rest = 300'000;

/// A tracked cell as a pass finds it in the registry: a digest of its formula, where that is known, is enough to find
/// it unchanged, which at rest all are.
using Glance = TrackedCellFormula<std::size_t>;

/// Follows what was done to the tracked cells while Excel told nothing, as when a macro turns events off: each is
/// checked against the formula that the workbook holds at its place, read a block at a time. A cell whose formula Excel
/// shows there, or rewritten as Excel rewrites references, is as it was. A cell whose formula is gone from its place,
/// or replaced by another, has been emptied, edited or moved: where its formula now stands where the other such cells'
/// formulas stand against theirs, as after rows inserted or a cut and paste, it moves there with what it holds and
/// defines, and is calculated again; otherwise it is forgotten, as the edit's event would have had it. Outside any
/// call, and only while Excel is idle. A workbook that cannot be read is left for the next pass.
class UnheardChanges {
public:
    /// Both must outlive this.
    UnheardChanges(Workbooks& workbooks, KnownFormulaProperties& formula_properties)
        : workbooks_(workbooks), formula_properties_(formula_properties) {}

    void follow(const AutomationObject& application);

private:
    /// The tracked cells of the workbook's recorded sheets, in order, from that cell on and as many as a pass at rest
    /// checks, unless unbounded; and the cell where the next pass goes on, which is the first when it starts again.
    std::optional<std::pair<std::vector<Glance>, CellId>> glance(const WorkbookEntry& entry, const CellId& from,
                                                                 bool bounded = true) const;
    /// Reads the formulas at the cells' places, a block at a time, and calls `visit` (glance, the text shown there, or
    /// null for no text) with each, until it answers false: the answer is whether it never did.
    template <class Visit>
    PlatformResult<bool> read_places(const std::map<SheetId, AutomationObject>& worksheets,
                                     std::span<const Glance> glances, bool r1c1, const Visit& visit);
    /// Whether the cell's place shows its formula, as it was or as a pass found it written there.
    bool is_as_it_was(const Glance& glance, const std::string* shown) const;
    /// The text that the place shows is the cell's formula, written in another form or as Excel rewrites references.
    void accept(const TrackedFormula& cell, std::string_view shown, std::size_t tracked_cells);
    PlatformResult<> follow_workbook(const AutomationObject& application, const WorkbookEntry& entry,
                                     std::span<const Glance> glances, bool r1c1);
    /// As the formula bar shows them: a text for one cell, a grid for a block.
    PlatformResult<automation::Value> read_formulas(const AutomationObject& range, bool r1c1);

    Workbooks& workbooks_;
    KnownFormulaProperties& formula_properties_;
    /// Where the next pass goes on checking a workbook that it could not check whole.
    std::map<WorkbookId, CellId> resume_at_;
    /// By cell, the digests of its formula and of a text that its place shows and that a pass has found to be that
    /// formula, though not as its last call read it. Another cell moved to the place has its own formula.
    std::unordered_map<CellId, std::pair<std::size_t, std::size_t>> accepted_;
};

}  // namespace dravik::addin
