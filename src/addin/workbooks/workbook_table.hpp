#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "addin/platform/automation_object.hpp"
#include "addin/registry/browser_revision.hpp"
#include "addin/registry/workbook_id.hpp"
#include "addin/workbooks/sheet_name.hpp"
#include "addin/xl/cell_id.hpp"
#include "api/automation.hpp"

namespace dravik::addin {

/// A workbook as Excel's object model shows it.
struct OpenWorkbook {
    automation::Identity identity;
    std::string name;
};

/// A worksheet as Excel's object model shows it.
struct OpenWorksheet {
    HeldIdentity identity;
    std::string name;
};

struct RecordedSheet {
    /// As of its last call, or as Excel last reported it.
    std::string name;
    /// Unknown until a reconciliation has found the sheet by its name. It outlasts a rename. It is held, so that a
    /// sheet made after this one was deleted unheard cannot take its records by taking its address; the deleted sheet
    /// is still found gone, since Excel lists it no more.
    std::optional<HeldIdentity> identity;
    /// The name of the worksheet with that identity when a reconciliation last saw it.
    std::string worksheet_name;
    /// The table's count of calls at the sheet's last call: of two recorded under one name, which cannot both be open,
    /// the later is.
    std::uint64_t last_call = 0;
};

struct WorkbookEntry {
    WorkbookId id;
    /// Unknown until a reconciliation has found the workbook by its name.
    std::optional<automation::Identity> identity;
    /// As Excel last reported it.
    std::string name;
    /// The sheets that have called.
    std::map<SheetId, RecordedSheet> sheets;
    /// Excel has announced a close, which the user may still cancel.
    bool closing = false;
};

/// A recorded sheet without an identity, looked for by its cells, since the worksheet of its recorded name does not
/// hold them: it was renamed before a reconciliation found it, and another worksheet may have taken the name.
struct SheetFoundByCells {
    SheetId sheet;
    /// As it was when the sheet was looked for: a call under another name since tells more than the cells did.
    std::string recorded_name;
    /// The one worksheet that holds the cells; none where several do.
    std::optional<HeldIdentity> worksheet;
};

struct SheetKey {
    WorkbookId workbook;
    SheetId sheet;

    friend bool operator==(const SheetKey&, const SheetKey&) = default;
};

/// Gives each workbook that calls a number that outlasts a rename. A call knows its sheet by id, and an event or a pass
/// by its object and name, so the table keeps all three: Excel announces no rename. Workbook names are compared
/// ignoring case, sheet names exactly.
class WorkbookTable {
public:
    explicit WorkbookTable(BrowserRevision& browser_revision) : browser_revision_(browser_revision) {}

    /// Adds the workbook and the sheet when they are new, and records their present names.
    WorkbookId workbook_for_caller(const SheetName& name, SheetId sheet);

    /// Null when no such workbook has called.
    const WorkbookEntry* find(std::string_view name) const;

    /// The name under which the sheet last called, or as Excel last reported it; none for a sheet not recorded.
    std::optional<std::string> sheet_name(SheetId sheet) const;

    std::span<const WorkbookEntry> entries() const { return entries_; }
    std::vector<SheetKey> sheet_keys(const SheetName& name) const;

    /// The sheet with this identity, or else those recorded under the name that have none.
    std::vector<SheetKey> sheet_keys(const SheetName& name, automation::Identity identity) const;

    /// A workbook or a sheet has no identity yet, or two sheets of a workbook have called under one name.
    bool needs_reconciling() const;

    void mark_closing(const OpenWorkbook& workbook);

    /// Removes, for a workbook that has just opened, the closing ones whose name or identity it has taken over.
    std::vector<WorkbookId> remove_stale(const OpenWorkbook& opened);

    /// Gives each entry the identity and name of its open workbook, and removes those that have none.
    std::vector<WorkbookId> retain_open(std::span<const OpenWorkbook> open);

    /// Gives each sheet the name of the worksheet with its identity, or the identity of the worksheet with its name,
    /// and removes the sheets that an event could no longer be traced to: those that are found neither way, and of
    /// those that would have one name, all but the one that called last. A sheet found by its cells takes that
    /// worksheet's identity and name instead, or is removed where several worksheets hold its cells. So is a sheet
    /// that has called under another name than its worksheet's, which has kept its name since it was last seen: that
    /// worksheet was found by a name that the sheet had given up.
    std::vector<SheetKey> retain_sheets(WorkbookId workbook, std::span<const OpenWorksheet> open,
                                        std::span<const SheetFoundByCells> found_by_cells = {});

    /// The worksheets of these identities have been seen under these names.
    void note_worksheet_names(WorkbookId workbook, std::span<const OpenWorksheet> seen);

    void remove_sheet(const SheetKey& key);

    /// The numbering goes on. Lets go of every worksheet.
    void clear();

    /// The next workbook is number 1 again. Lets go of every worksheet, as the add-in must before it is closed.
    void reset();

private:
    /// Null when no entry has the sheet or the name.
    WorkbookEntry* entry_for_caller(std::string_view name, SheetId sheet);
    std::vector<WorkbookId> remove_if(const std::function<bool(const WorkbookEntry&)>& is_gone);

    BrowserRevision& browser_revision_;
    /// Oldest first.
    std::vector<WorkbookEntry> entries_;
    WorkbookId last_id_ = 0;
    std::uint64_t calls_ = 0;
};

}  // namespace dravik::addin
