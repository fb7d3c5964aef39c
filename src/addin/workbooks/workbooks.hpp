#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <tuple>
#include <utility>

#include "addin/registry/object_registry.hpp"
#include "addin/workbooks/workbook_table.hpp"
#include "addin/workbooks/worksheet_observer.hpp"

namespace dravik::addin {

/// The workbooks that have called the add-in, with their objects: the part of the main thread's state that follows
/// the worksheets.
class Workbooks {
public:
    /// The observer must outlive this.
    explicit Workbooks(WorksheetObserver& observer)
        : observer_(observer), registries_(observer), table_(registries_.browser_revision()) {}

    WorksheetObserver& observer() { return observer_; }
    ObjectRegistry& registries() { return registries_; }
    WorkbookTable& table() { return table_; }

    /// The registry of the workbook whose worksheet call is in progress; null between calls. No registry may be
    /// released during a call.
    WorkbookRegistry* calling_registry() const { return calling_registry_; }

    bool in_call() const { return calling_registry_ != nullptr; }

    /// Excel has calculated a sheet, or has finished calculating: the next call from a cell begins its evaluation, and
    /// the calls so far were heard of.
    void note_calculated() {
        ++calculations_told_;
        last_caller_.reset();
        called_unheard_.clear();
        calls_since_told_ = false;
    }

    /// How many times Excel has told of a calculation so far.
    std::uint64_t calculations_told() const { return calculations_told_; }

    /// How many calls cells have begun so far, in every workbook.
    std::uint64_t calls_begun() const { return calls_begun_; }

    /// Excel has told of an edit, which comes between its calculations, or is idle for a pass: the calls since it last
    /// told of a calculation were made in one that it did not tell of, as a macro's with its events off, and stay
    /// unheard whatever calculation it tells of next, the one that a pass has it make too.
    void note_calls_untold() {
        called_kept_unheard_.merge(called_unheard_);
        called_unheard_.clear();
        called_untold_ |= std::exchange(calls_since_told_, false);
    }

    /// By workbook, the sheets from which cells have called in a calculation that Excel did not tell of, which it does
    /// not while a macro has turned its events off; they are forgotten as they are taken.
    std::set<std::pair<WorkbookId, SheetId>> take_sheets_called_unheard() {
        std::set<std::pair<WorkbookId, SheetId>> called = std::exchange(called_kept_unheard_, {});
        called.merge(called_unheard_);
        called_unheard_.clear();
        return called;
    }

    /// Whether any cell has called in a calculation that Excel did not tell of, whether or not its call repeated its
    /// last: such a calculation may have closed a circle. Forgotten as it is taken.
    bool take_calls_untold() { return std::exchange(called_untold_, false) | std::exchange(calls_since_told_, false); }

    /// What Excel calculated inside a pass's own markings was calculated where it stands: the calls so far are
    /// forgotten.
    void forget_calls_unheard() {
        std::ignore = take_sheets_called_unheard();
        std::ignore = take_calls_untold();
    }

private:
    friend class CallScope;

    struct Caller {
        WorkbookId workbook;
        CellId cell;
        bool operator==(const Caller&) const = default;
    };

    WorksheetObserver& observer_;
    ObjectRegistry registries_;
    WorkbookTable table_;
    WorkbookRegistry* calling_registry_ = nullptr;
    /// Excel makes all the calls of one evaluation of a cell one after another, whichever workbook calls between.
    std::optional<Caller> last_caller_;
    std::set<std::pair<WorkbookId, SheetId>> called_unheard_;
    std::set<std::pair<WorkbookId, SheetId>> called_kept_unheard_;
    /// Cells have called since Excel last told of a calculation, and in one that it did not tell of.
    bool calls_since_told_ = false;
    bool called_untold_ = false;
    std::uint64_t calculations_told_ = 0;
    std::uint64_t calls_begun_ = 0;
};

}  // namespace dravik::addin
