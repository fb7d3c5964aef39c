#include "addin/lifecycle/circular_references.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "addin/lifecycle/excel_objects.hpp"
#include "addin/lifecycle/recalculation.hpp"
#include "addin/registry/tracked_cell_table.hpp"

namespace dravik::addin {
namespace {

constexpr std::int32_t xl_calculation_manual = -4135;

/// The address of the cell that the worksheet's CircularReference names; none for Nothing, where it has no circle.
PlatformResult<std::optional<std::string>> circular_reference_of(const AutomationObject& worksheet) {
    DRAVIK_TRY(const automation::Value answer, worksheet.get("CircularReference"));
    const auto cell = AutomationObject::from(answer);
    if (!cell) return std::nullopt;
    DRAVIK_TRY(std::string address, cell->get_text("Address"));
    return address;
}

}  // namespace

CircularReferences::CircularReferences(Workbooks& workbooks)
    : workbooks_(workbooks),
      calls_seen_(workbooks.calls_begun()),
      cells_come_or_gone_seen_(cells_come_or_gone_anywhere()) {}

bool CircularReferences::changed_since_look() const {
    // Cells that rows or a cut and paste moved read what they read before, and close none.
    return workbooks_.calls_begun() != calls_seen_ || cells_come_or_gone_anywhere() != cells_come_or_gone_seen_;
}

bool CircularReferences::follow(const AutomationObject& application, bool looks_unheard) {
    // A marking may have Excel calculate before it returns, and tell of that.
    if (following_) return false;
    following_ = true;
    const struct EndsFollowingOnReturn {
        bool& following;
        ~EndsFollowingOnReturn() { following = false; }
    } ends_following{following_};
    bool forgot = forget_uncalled();
    if (workbooks_.calculations_told() == calculations_seen_ && !looks_unheard &&
        !std::exchange(changed_unheard_, false))
        return forgot;
    changed_unheard_ = false;
    // The table is copied, since Excel may change it inside any automation call.
    const std::vector<WorkbookEntry> entries(workbooks_.table().entries().begin(), workbooks_.table().entries().end());
    std::map<std::pair<WorkbookId, SheetId>, std::string> circles;
    const std::size_t marked_before = markings_.size();
    const std::uint64_t calculations_before_looks = workbooks_.calculations_told();
    // Cells that rows or a cut and paste moved read what they read before, and close none.
    const bool may_close_beside = edits_ != edits_seen_ || cells_come_or_gone_anywhere() != cells_come_or_gone_seen_;
    for (const WorkbookEntry& entry : entries) {
        if (look_at(application, entry, may_close_beside, circles)) continue;
        // A workbook that cannot be read keeps its circles as they were, and is looked at again after the next
        // calculation.
        for (auto circle = circles_.lower_bound({entry.id, 0});
             circle != circles_.end() && circle->first.first == entry.id; ++circle)
            circles.insert(*circle);
    }
    circles_ = std::move(circles);
    // Outside manual mode Excel calculates what a marking makes dirty before the marking returns; while its events are
    // off it tells of no such calculation, so the markings made now count as calculated already.
    if (looks_unheard)
        for (auto marking = markings_.begin() + static_cast<std::ptrdiff_t>(marked_before); marking != markings_.end();
             ++marking)
            marking->calculated = true;
    // A marking has Excel calculate whatever else is dirty too, such as a formula entered since the last calculation,
    // which may close a circle on a sheet that this look had already asked: the calculations that the markings had
    // Excel make count as unseen, and the next look asks each sheet again. That look marks nothing where the circles
    // stand as they did, and so makes no calculation of its own.
    calculations_seen_ = calculations_before_looks;
    forgot |= forget_uncalled();
    // What changed is seen even where the look could not ask a sheet or mark its cells: each marking has Excel
    // calculate, and the next calculation would have a sheet whose circle stands marked again. A circle left out so is
    // not noted, and the passes, which ask one sheet in turn, find it there and look again.
    edits_seen_ = edits_;
    calls_seen_ = workbooks_.calls_begun();
    cells_come_or_gone_seen_ = cells_come_or_gone_anywhere();
    return forgot;
}

bool CircularReferences::follow_at_pass(const AutomationObject& application) {
    ++passes_;
    // Asked only where something may have closed a circle, so that a pass at rest asks nothing more. Results that
    // wait while Excel is idle may wait for a cell that it no longer calls.
    const bool may_have_closed = changed_since_look() || workbooks_.observer().holds_untaken_results();
    const bool looks_unheard = may_have_closed && !application.get_bool("EnableEvents").value_or(true);
    // A calculation that Excel did not tell of, as a macro's with its events off, may have closed a circle though each
    // call in it repeated its cell's last, so that no sheet is followed whole for it: every sheet is asked.
    if (workbooks_.take_calls_untold() && may_have_closed) changed_unheard_ = true;
    if (!looks_unheard && circle_changed_on_next_sheet(application)) changed_unheard_ = true;
    return follow(application, looks_unheard);
}

bool CircularReferences::circle_changed_on_next_sheet(const AutomationObject& application) {
    std::vector<std::pair<WorkbookEntry, SheetId>> sheets;
    for (const WorkbookEntry& entry : workbooks_.table().entries()) {
        const WorkbookRegistry* registry = workbooks_.registries().find(entry.id);
        if (!registry) continue;
        for (const auto& [sheet, recorded] : entry.sheets)
            if (registry->cells().tracks_any_on(sheet)) sheets.emplace_back(entry, sheet);
    }
    if (sheets.empty()) return false;
    const auto& [entry, sheet] = sheets[next_sheet_asked_++ % sheets.size()];
    const auto worksheets = recorded_worksheets(application, entry);
    if (!worksheets) return false;
    const auto worksheet = worksheets->find(sheet);
    if (worksheet == worksheets->end()) return false;
    const auto circle = circular_reference_of(worksheet->second);
    if (!circle) return false;
    const auto before = circles_.find({entry.id, sheet});
    return *circle ? before == circles_.end() || before->second != **circle : before != circles_.end();
}

PlatformResult<> CircularReferences::look_at(const AutomationObject& application, const WorkbookEntry& workbook,
                                             bool may_close_beside,
                                             std::map<std::pair<WorkbookId, SheetId>, std::string>& circles) {
    const auto tracked_on = [&](SheetId sheet) {
        const WorkbookRegistry* registry = workbooks_.registries().find(workbook.id);
        return registry ? registry->cells().cells_in_areas(sheet, std::array{CellArea{}}) : std::vector<CellId>();
    };
    std::vector<SheetId> sheets;
    if (const WorkbookRegistry* registry = workbooks_.registries().find(workbook.id)) {
        for (const auto& [sheet, recorded] : workbook.sheets)
            if (registry->cells().tracks_any_on(sheet)) sheets.push_back(sheet);
    }
    if (sheets.empty()) return {};
    DRAVIK_TRY(const auto worksheets, recorded_worksheets(application, workbook));
    for (const SheetId sheet : sheets) {
        const auto worksheet = worksheets.find(sheet);
        if (worksheet == worksheets.end()) continue;
        const std::pair key(workbook.id, sheet);
        const auto before = circles_.find(key);
        const auto circle = circular_reference_of(worksheet->second);
        if (!circle) {
            // Asked again after the next calculation.
            if (before != circles_.end()) circles.insert(*before);
            continue;
        }
        if (!*circle) continue;
        if (before != circles_.end() && before->second == **circle && !may_close_beside) {
            circles.insert(*before);
            continue;
        }
        // Those that do not call when Excel calculates them are the cells that it no longer calls. In manual mode the
        // next calculation may be of other cells alone, so the circle waits until Excel calculates automatically.
        if (application.get_int("Calculation").value_or(xl_calculation_manual) == xl_calculation_manual) continue;
        const std::vector<CellId> cells = tracked_on(sheet);
        const WorkbookRegistry* registry = workbooks_.registries().find(workbook.id);
        if (!registry || cells.empty()) continue;
        Marking marking{
            {workbook.id, sheet}, cells, registry->cells().calls_begun(), workbooks_.calculations_told(), passes_};
        if (!mark_cells_dirty(worksheet->second, cells)) continue;
        markings_.push_back(std::move(marking));
        circles.emplace(key, **circle);
    }
    return {};
}

bool CircularReferences::forget_uncalled() {
    bool forgot = false;
    std::erase_if(markings_, [&](const Marking& marking) {
        if (!marking.calculated && workbooks_.calculations_told() == marking.calculations_before &&
            passes_ == marking.passes_before)
            return false;
        WorkbookRegistry* registry = workbooks_.registries().find(marking.sheet.workbook);
        if (!registry) return true;
        for (const CellId& cell : marking.cells)
            if (registry->cells().tracks(cell) && !registry->cells().has_called_since(cell, marking.calls_before)) {
                registry->forget_cell(cell);
                forgot = true;
            }
        return true;
    });
    return forgot;
}

}  // namespace dravik::addin
