#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "addin/platform/automation_object.hpp"
#include "addin/workbooks/workbooks.hpp"

namespace dravik::addin {

/// Gives up the tracked cells that Excel no longer calls, since they stand in a circular reference: with iterative
/// calculation off, Excel calculates no formula of a circle, so such a cell would keep a name and jobs that a fresh
/// workbook of the same formulas, which never calls it, leaves to a rival and never has. No event tells of a circle,
/// and a worksheet's CircularReference names one cell of one circle on it. So after each calculation that Excel tells
/// of, and at the timer's pass after cells have called in one that it did not tell of, as while a macro has turned its
/// events off, each sheet that holds tracked cells is asked for it. Where it names another cell than before, or the
/// same one after an edit or after cells came or went, since a second circle may have closed beside the first, the
/// sheet's tracked cells are marked for Excel to calculate: those that have not called once Excel has told of a
/// calculation since, or once it has been idle for the next pass, are forgotten, with what they hold and define. A
/// macro that closes a circle through cells that are not the add-in's and calculates with events off leaves nothing
/// else to see: each pass asks one of those sheets for its circle, in turn. A marking that Excel calculates at once
/// calculates whatever else is dirty too, so the look after one asks every sheet again. Outside any call.
class CircularReferences {
public:
    /// The workbooks must outlive this.
    explicit CircularReferences(Workbooks& workbooks);

    /// After a calculation that Excel tells of; `looks_unheard` tells that it tells of none, and that the sheets are to
    /// be looked at anyway. Answers whether it forgot a cell, whose names are then free for the cells refused them.
    bool follow(const AutomationObject& application, bool looks_unheard = false);

    /// At the timer's pass, which comes only while Excel is idle: what it was asked to calculate, it has. While Excel's
    /// events are off, as a macro that failed may leave them, it tells of no calculation, and cells that called or
    /// came or went since the last look may have closed a circle, as may an edit that it tells nothing of, which shows
    /// only as results that wait for cells that Excel no longer calls. Answers as `follow` does.
    bool follow_at_pass(const AutomationObject& application);

    /// Excel tells of an edit, which may close a circle on a sheet that already holds one.
    void note_edit() { ++edits_; }

private:
    /// The tracked cells of a sheet that were marked for Excel to calculate, and the counts of calls and of
    /// calculations told of when they were.
    struct Marking {
        SheetKey sheet;
        std::vector<CellId> cells;
        std::uint64_t calls_before;
        std::uint64_t calculations_before;
        std::uint64_t passes_before;
        bool calculated = false;
    };

    /// Asks the workbook's sheets that hold tracked cells for their circles, which it notes in `circles`, and marks
    /// the cells of those whose circle is new, or of all that hold one where another may have closed beside it.
    PlatformResult<> look_at(const AutomationObject& application, const WorkbookEntry& workbook, bool may_close_beside,
                             std::map<std::pair<WorkbookId, SheetId>, std::string>& circles);
    /// Forgets the cells of each marking that Excel has calculated since, and that did not call. Answers whether any.
    bool forget_uncalled();
    /// Whether cells have called, or come or gone, since the last look, and so may have closed a circle.
    bool changed_since_look() const;
    /// Asks the next of the sheets that hold tracked cells, in turn, whether its circle is another than at the last
    /// look.
    bool circle_changed_on_next_sheet(const AutomationObject& application);

    Workbooks& workbooks_;
    std::uint64_t calculations_seen_ = 0;
    /// Of all workbooks, as at the last look.
    std::uint64_t calls_seen_ = 0;
    std::uint64_t cells_come_or_gone_seen_ = 0;
    /// Those that Excel has told of.
    std::uint64_t edits_ = 0;
    /// As at the last look.
    std::uint64_t edits_seen_ = 0;
    std::uint64_t passes_ = 0;
    /// A pass found a sheet's circle changed, which the next look follows whatever Excel has told of.
    bool changed_unheard_ = false;
    /// Of the sheets that hold tracked cells, in the workbooks' order, the one that the next pass asks.
    std::size_t next_sheet_asked_ = 0;
    bool following_ = false;
    /// By sheet, the address of the cell that its CircularReference named at the last look; a sheet without a circle
    /// is not listed.
    std::map<std::pair<WorkbookId, SheetId>, std::string> circles_;
    std::vector<Marking> markings_;
};

}  // namespace dravik::addin
