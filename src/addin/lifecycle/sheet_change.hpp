#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "addin/lifecycle/formula_reader.hpp"
#include "addin/platform/automation_object.hpp"
#include "addin/registry/cell_area.hpp"
#include "addin/registry/object_registry.hpp"
#include "addin/workbooks/workbook_table.hpp"

namespace dravik::addin {

/// An edit of a worksheet, as its event tells it.
struct SheetChange {
    AutomationObject worksheet;
    AutomationObject range;
    SheetName name;
    /// The worksheet's identity, which is none when Excel cannot say it.
    std::optional<automation::Identity> identity;
    std::vector<CellArea> areas;

    static PlatformResult<SheetChange> read(const automation::Value& sheet, const automation::Value& range);

    /// Whether it tells of whole rows or columns, as an insertion or a deletion of them does.
    bool is_of_whole_lines() const;
};

/// A tracked cell, and its formula as of its last call: none when that is not known.
struct TrackedFormula {
    CellId cell;
    std::optional<std::string> formula;
};

/// Keeps the registries' tracked cells where Excel has them as worksheets change. Excel moves cells without an edit of
/// them: rows or columns come and go before them, or they are cut and pasted, which Excel tells as two changes one
/// right after the other, of the cells cut and of those pasted over, in either order. So what a change forgets is kept
/// in mind until the next change or pass: if the cells turn up elsewhere, their names go with them.
class SheetChanges {
public:
    /// The registries and the properties must outlive this.
    SheetChanges(ObjectRegistry& registries, KnownFormulaProperties& formula_properties)
        : registries_(registries), formula_properties_(formula_properties) {}

    /// Forgets the tracked cells that the change has given another formula, and moves those that it has moved. A
    /// change of whole rows or columns, in one area or several at once, moves the cells after them, or leaves them, or
    /// deletes some: each cell is found where Excel now has it, and the sheet is marked dirty. A cell is never
    /// forgotten for its text alone, which Excel rewrites for a move, a renamed sheet that it reads or another
    /// reference style. Cells forgotten before a failure stay forgotten.
    PlatformResult<> apply(const SheetKey& sheet, const SheetChange& change);

    /// The next change cannot be the other half of the last.
    void settle() { last_.reset(); }

private:
    /// A tracked cell that a change forgot, as it was.
    struct Forgotten {
        TrackedFormula tracked;
        /// The keys of what it defined.
        std::vector<std::string> defines;
        /// The change emptied the cell, rather than giving it another formula.
        bool emptied;
        /// The handle that Excel showed in it, which a paste shows where the formula goes.
        std::optional<std::string> shown_handle = std::nullopt;
    };

    /// The last change, while the next one may be the other half of a cut and paste.
    struct LastChange {
        SheetKey sheet;
        CellArea area;
        AutomationObject worksheet;
        /// The registry's count of calls at the change.
        std::uint64_t calls;
        /// The tracked cells in its area that it left as they were.
        std::vector<TrackedFormula> kept;
        std::vector<Forgotten> forgotten;
    };

    /// Each of the change's areas spans whole rows or columns of one kind, and no two overlap.
    PlatformResult<> follow_whole_lines(const SheetKey& sheet, const SheetChange& change);
    PlatformResult<> follow_cells(const SheetKey& sheet, const SheetChange& change);
    /// Where this change cut what the last pasted: moves those of the cells that the change would forget that are now
    /// where the last change was, and takes them out of the list.
    PlatformResult<> move_cut_cells(const LastChange& last, const SheetKey& sheet, const SheetChange& change,
                                    std::vector<Forgotten>& forgotten);
    /// Forgets the cells, noting first what each defined.
    void forget(WorkbookId workbook, std::vector<Forgotten>& cells) const;
    /// Where the last change cut what this one pasted: gives the names of the cells that it forgot to the cells where
    /// their formulas now are. Answers whether it found an emptied one there.
    PlatformResult<bool> follow_forgotten(const LastChange& last, const SheetKey& sheet, const SheetChange& change);
    /// Finds those of the tracked cells whose formulas are now where the one area lies against the other.
    PlatformResult<std::vector<CellMove>> find_moves(WorkbookId workbook, std::span<const TrackedFormula> cells,
                                                     const CellArea& from, const CellArea& to, SheetId to_sheet,
                                                     const AutomationObject& to_worksheet) const;

    ObjectRegistry& registries_;
    KnownFormulaProperties& formula_properties_;
    std::optional<LastChange> last_;
};

}  // namespace dravik::addin
