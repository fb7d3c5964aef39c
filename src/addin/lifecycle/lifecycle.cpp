#include "addin/lifecycle/lifecycle.hpp"

#include <chrono>
#include <string_view>
#include <tuple>
#include <utility>

#include "addin/lifecycle/excel_objects.hpp"
#include "addin/lifecycle/recalculation.hpp"
#include "addin/lifecycle/reconciliation.hpp"
#include "addin/lifecycle/sheet_change.hpp"
#include "addin/lifecycle/unknown_formulas.hpp"

namespace dravik::addin {
namespace {

using automation::Event;

constexpr std::string_view window_class = "Dravik.ObjectLifetime";
constexpr std::chrono::milliseconds pass_interval{1000};
// A change that still cannot be followed after this many passes concerns a range that is gone, or an Excel that is.
constexpr int most_attempts_to_follow = 10;
constexpr std::size_t most_unfollowed_changes = 64;
// What a pass may spend destroying what was kept of workbooks released: a large one takes some hundred ms in all.
constexpr std::chrono::milliseconds shedding_a_pass{4};
// How many times a pass marks the cells due, as those that Excel calculated in one marking make others due, and how
// long it may go on doing so: cells that kept making each other due would otherwise hold every pass that long.
constexpr int most_markings_a_pass = 32;
constexpr std::chrono::milliseconds marking_a_pass{10};

}  // namespace

Result<void, std::string> Lifecycle::start() {
    if (timer_) return {};
    DRAVIK_TRY(timer_, TimerWindow::create(window_class, pass_interval, [this] { scan_workbooks(); }));
    scan_workbooks();
    return {};
}

void Lifecycle::stop() {
    timer_.reset();
    unfollowed_changes_.clear();
    changes_.settle();
    connection_.reset();
    newly_connected_ = false;
    open_workbooks_.reset();
    formula_properties_ = {};
    workbooks_.table().reset();
    workbooks_.registries().reset();
}

void Lifecycle::scan_workbooks() {
    // A tick can arrive inside any call to Excel, ours or a worksheet function's.
    if (workbooks_.in_call() || std::exchange(scanning_, true)) return;
    try {
        run_pass();
    } catch (...) {
        // The next pass begins again.
    }
    scanning_ = false;
}

void Lifecycle::run_pass() {
    const auto application = connection_ ? connection_->application : find_excel_application();
    if (!application || !is_idle(*application)) return;
    // Workbooks that were open before the events were heard show the handles of objects that do not exist.
    if (std::exchange(newly_connected_, false)) std::ignore = mark_all_workbooks_dirty(*application);
    if (!connection_) connect(*application);
    Leftovers& leftovers = workbooks_.registries().leftovers();
    const std::uint64_t released_before = leftovers.additions();
    // A workbook reconciled below may be marked dirty, and Excel then tells of its calculation, which is not the one
    // in which the calls so far were made.
    workbooks_.note_calls_untold();
    follow_unfollowed_changes();
    changes_.settle();
    // The table is reconciled at every pass, before the cells are looked at: a macro may have turned Excel's events
    // off, and no event tells of a rename. It costs a few names when nothing has changed.
    const bool marked_opened = reconcile(*application, released_before);
    // What was done to the cells while Excel told nothing is found the same way: every pass checks the tracked cells
    // against what the workbooks hold.
    unheard_changes_.follow(*application);
    std::ignore = learn_unknown_formulas(workbooks_, *application, formula_properties_);
    recalculate_cells_due(*application);
    // A cell found in a circle gives its names up, and the cells refused them are due at once: a rest may come before
    // the next pass.
    if (circular_references_.follow_at_pass(*application)) recalculate_cells_due(*application);
    workbooks_.forget_calls_unheard();
    // A pass that has taken a closed workbook out of the tables, or marked one found opened, has spent its time on it:
    // what the release left in the engine's tables goes a share at each pass that did neither, and a pass that did any
    // of these destroys one share of what releases left, and the passes after it go on.
    bool spent = marked_opened || leftovers.additions() != released_before;
    if (!spent) spent = workbooks_.observer().finish_releases(leftovers);
    const auto now = std::chrono::steady_clock::now();
    leftovers.shed(spent ? now : now + shedding_a_pass);
}

void Lifecycle::connect(const AutomationObject& application) {
    auto events = application.advise([this](Event event, EventArguments arguments) { on_event(event, arguments); });
    if (!events) return;
    connection_.emplace(EventConnection{application, *std::move(events)});
    newly_connected_ = true;
}

void Lifecycle::recalculate_cells_due(const AutomationObject& application) {
    // Without the companion, an engine cell was refused, and a cell that calls one builder twice kept only the last
    // object. A cell refused a name that has passed to another cell or become free would show a refusal that is no
    // longer true. None is mended until the cell is calculated again.
    // What cannot be marked stays due for the next pass; a sheet that cannot be found goes at the next reconciliation.
    // A cell that Excel calculates inside the marking, as it does outside manual mode, may make another due at once,
    // as one that gives up a name that the other was refused: a chain of such lines is calculated within the pass, and
    // not a line a pass, each a second apart.
    const bool companion_attached = workbooks_.observer().sweeps_registries();
    const auto until = std::chrono::steady_clock::now() + marking_a_pass;
    for (int marking = 0; marking < most_markings_a_pass; ++marking) {
        if (workbooks_.registries().workbooks_due_for_recalculation(companion_attached).empty()) return;
        const std::uint64_t calls_before = workbooks_.calls_begun();
        std::ignore = mark_cells_due_for_recalculation(workbooks_, application, companion_attached);
        if (workbooks_.calls_begun() == calls_before || std::chrono::steady_clock::now() >= until) return;
    }
}

bool Lifecycle::reconcile(const AutomationObject& application, std::optional<std::uint64_t> released_before) {
    if (workbooks_.in_call()) return false;
    // The open workbooks are copied, since an event inside any automation call may reconcile meanwhile.
    const std::optional<std::vector<automation::Identity>> open_before = open_workbooks_;
    const Leftovers& leftovers = workbooks_.registries().leftovers();
    if (!released_before) released_before = leftovers.additions();
    auto found = reconcile_workbooks(workbooks_, application, open_before.value_or(std::vector<automation::Identity>()),
                                     formula_properties_);
    if (!found) return false;
    const bool knew_open = open_before.has_value();
    open_workbooks_ = std::move(found->open);
    if (!knew_open) return false;
    // A workbook opened unheard is marked dirty, as the event of its opening would have had it: its cells show handles
    // of objects that do not exist. One that cannot be marked counts as opened again at the next reconciliation, and so
    // does one found at a pass that released a workbook, as a workbook reopened is found with its namesake closed: the
    // release has taken the pass's time.
    const bool released = leftovers.additions() != *released_before;
    bool marked = false;
    for (const AutomationObject& workbook : found->opened) {
        if (!released && mark_workbook_dirty(workbook)) {
            marked = true;
            continue;
        }
        if (const auto identity = workbook.identity(); identity && open_workbooks_)
            std::erase(*open_workbooks_, *identity);
    }
    return marked;
}

void Lifecycle::reconcile() {
    // The application is copied, so that it outlives a connection that ends meanwhile.
    if (connection_) reconcile(AutomationObject(connection_->application));
}

void Lifecycle::after_calculation() {
    workbooks_.note_calculated();
    workbooks_.observer().on_calculated();
    // A workbook that is saved under another name before it has an identity would pass for closed.
    if (workbooks_.table().needs_reconciling()) reconcile();
    // Unknown formulas are learned here as well as at the next pass, which waits for Excel to be idle: an edit may come
    // first, and only a known formula tells it from the one that the cell's calls could not read.
    if (!connection_ || workbooks_.in_call()) return;
    const AutomationObject application(connection_->application);
    std::ignore = learn_unknown_formulas(workbooks_, application, formula_properties_);
    // Here rather than at the next pass, which comes only once Excel is idle: a cell in a circle may hold a job whose
    // result Excel is never to take, and the companion then never lets it be.
    circular_references_.follow(application);
}

void Lifecycle::on_event(Event event, EventArguments arguments) {
    switch (event) {
        case Event::SheetCalculate:
            workbooks_.note_calculated();
            workbooks_.observer().on_calculated();
            break;
        case Event::AfterCalculate: after_calculation(); break;
        case Event::SheetChange:
            workbooks_.note_calls_untold();
            workbooks_.observer().on_worksheet_edited();
            circular_references_.note_edit();
            follow_sheet_change(arguments, 1);
            break;
        case Event::NewWorkbook:
        case Event::WorkbookOpen:
        case Event::WorkbookActivate:
            if (arguments.size() == 1) std::ignore = on_workbook_shown(event, arguments[0]);
            break;
        case Event::WorkbookBeforeClose:
            // The close may yet be cancelled: the next pass finds out.
            if (arguments.size() == 2) std::ignore = on_workbook_closing(arguments[0]);
            break;
        case Event::SheetBeforeDelete:
            if (arguments.size() == 1) std::ignore = on_sheet_deleted(arguments[0]);
            break;
    }
}

void Lifecycle::follow_sheet_change(EventArguments arguments, int attempts) {
    const auto followed = on_sheet_changed(arguments);
    error_ = followed ? "" : to_string(followed.error());
    // Until it is followed, a cell whose formula was cleared would keep its objects, and the values that use them.
    if (!followed && arguments.size() == 2 && attempts < most_attempts_to_follow &&
        unfollowed_changes_.size() < most_unfollowed_changes)
        unfollowed_changes_.push_back({{arguments[0], arguments[1]}, attempts + 1});
}

void Lifecycle::follow_unfollowed_changes() {
    // Each looks at the cells as they are now, so a late one does what it would have done then, or nothing.
    for (UnfollowedChange& change : std::exchange(unfollowed_changes_, {}))
        follow_sheet_change(change.arguments, change.attempts);
}

PlatformResult<> Lifecycle::on_sheet_changed(EventArguments arguments) {
    if (arguments.size() != 2 || workbooks_.table().entries().empty()) return {};
    DRAVIK_TRY(const SheetChange change, SheetChange::read(arguments[0], arguments[1]));
    for (const SheetKey& sheet : find_sheet(change.name, change.identity)) {
        DRAVIK_CHECK(changes_.apply(sheet, change));
        unheard_changes_.note_heard(sheet, change);
    }
    return {};
}

PlatformResult<> Lifecycle::on_workbook_shown(Event event, const automation::Value& argument) {
    DRAVIK_TRY(const AutomationObject workbook, AutomationObject::from(argument));
    if (event != Event::WorkbookActivate && !workbooks_.in_call()) {
        if (const auto opened = identify_workbook(workbook))
            for (const WorkbookId stale : workbooks_.table().remove_stale(*opened))
                workbooks_.registries().release_workbook(stale);
    }
    // Reconciling marks an opened workbook dirty, since it is new among those open.
    if (const auto application = workbook.get_object("Application")) reconcile(*application);
    return {};
}

PlatformResult<> Lifecycle::on_workbook_closing(const automation::Value& argument) {
    DRAVIK_TRY(const OpenWorkbook workbook, AutomationObject::from(argument).and_then(identify_workbook));
    workbooks_.table().mark_closing(workbook);
    return {};
}

PlatformResult<> Lifecycle::on_sheet_deleted(const automation::Value& argument) {
    DRAVIK_TRY(const AutomationObject worksheet, AutomationObject::from(argument));
    DRAVIK_TRY(const SheetName name, name_of_sheet(worksheet));
    const auto identity = worksheet.identity();
    for (const SheetKey& key : find_sheet(name, identity ? std::optional(*identity) : std::nullopt)) {
        workbooks_.table().remove_sheet(key);
        workbooks_.registries().workbook(key.workbook).forget_sheet(key.sheet);
    }
    return {};
}

std::vector<SheetKey> Lifecycle::find_sheet(const SheetName& name, std::optional<automation::Identity> identity) {
    const auto keys_now = [&] {
        return identity ? workbooks_.table().sheet_keys(name, *identity) : workbooks_.table().sheet_keys(name);
    };
    auto keys = keys_now();
    if (keys.size() == 1) return keys;
    // Excel announces neither the renaming of a sheet nor Save As.
    reconcile();
    return keys_now();
}

}  // namespace dravik::addin
