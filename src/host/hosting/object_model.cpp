/*
 * Serves the application, window, workbook and worksheet objects that the add-in reaches by
 * automation. Properties lead from one to the next, as from the application through its workbooks
 * to their sheets, and each step makes a new object. Such an object holds the shared `Application`
 * and, for a workbook or sheet, an id that it looks up again at each property read. Objects may
 * therefore outlive what they stand for, and the `ObjectModel` itself, and then answer that they
 * are disconnected. `raise` carries events the other way, to the handlers that `advise` connected.
 */
#include "host/hosting/object_model.hpp"

#include <utility>

#include "host/hosting/excel_object.hpp"
#include "host/hosting/faults.hpp"

namespace dravik::host {
namespace {

using automation::Outcome;
using automation::Status;

// Its lifetime is that of the subscription: the handler is entered on construction and erased on
// destruction. Cookies only count up, so a later connection does not take over an earlier one's
// number.
class EventConnection final : public automation::Connection {
public:
    EventConnection(ExcelObject::Application application, automation::EventHandler handler)
        : application_(std::move(application)), cookie_(++application_->last_cookie) {
        application_->handlers.emplace(cookie_, std::move(handler));
    }

    ~EventConnection() override { application_->handlers.erase(cookie_); }

private:
    // Must stay declared before `cookie_`, whose initializer reads it. The shared ownership also
    // lets a connection be destroyed after the `ObjectModel`.
    ExcelObject::Application application_;
    int cookie_;
};

class ApplicationObject final : public ExcelObject {
public:
    using ExcelObject::ExcelObject;

    // The address of the shared state, not of this object, so that the separate application
    // objects made for each request count as the same one.
    Outcome<automation::Identity> identity() override {
        return reinterpret_cast<automation::Identity>(application().get());
    }

    Outcome<std::unique_ptr<automation::Connection>> advise(automation::EventHandler handler) override {
        // `advise` does not pass through `invoke`, so it marks the host's allocations and asks
        // `admit` itself. "Advise" is only the name that violations and the intercept get to see.
        const AllocationsOf host(Allocator::Host);
        DRAVIK_CHECK(admit("Advise"));
        return std::make_unique<EventConnection>(application(), std::move(handler));
    }

private:
    // Defined further down, because it makes a `WorkbooksObject`, while the classes in between
    // need this one complete.
    Answer get(std::string_view property, Arguments) override;

    Answer call(std::string_view method, Arguments arguments) override {
        if (method == "Union") return union_of(application(), arguments);
        return failure(Status::UnknownName);
    }
};

class WindowObject final : public ExcelObject {
public:
    using ExcelObject::ExcelObject;

private:
    Answer get(std::string_view property, Arguments) override {
        if (property == "Application") return make<ApplicationObject>();
        return failure(Status::UnknownName);
    }
};

/// Apart from the workbooks', whose identities are their ids.
automation::Identity sheet_identity(std::uint64_t sheet_id) {
    // Sheet 5 becomes 0x8000000000000005, while workbook 5 stays 5. This holds apart only while
    // ids stay below 2 to the power of 63.
    return automation::Identity{1} << 63 | sheet_id;
}

/// A workbook, a worksheet, or the sheets of a workbook, known by that workbook's or sheet's id.
class IdentifiedObject : public ExcelObject {
public:
    IdentifiedObject(Application application, std::uint64_t id) : ExcelObject(std::move(application)), id_(id) {}

protected:
    std::uint64_t id() const { return id_; }

private:
    // An id rather than a pointer, so that a closed workbook or deleted sheet is noticed by a
    // failed lookup instead of being read after it has gone.
    std::uint64_t id_;
};

class WorksheetsObject final : public IdentifiedObject {
public:
    using IdentifiedObject::IdentifiedObject;

private:
    Answer get(std::string_view property, Arguments arguments) override {
        const Workbook* workbook = workbooks().find(id());
        if (!workbook) return failure(Status::Disconnected);
        if (property == "Count") return static_cast<std::int32_t>(workbook->sheets.size());
        if (property != "Item") return failure(Status::UnknownName);
        DRAVIK_TRY(const std::int32_t index, index_argument(arguments, 0, workbook->sheets.size()));
        return make_worksheet(application(), workbook->sheets[index]->id);
    }
};

class WorkbookObject final : public IdentifiedObject {
public:
    using IdentifiedObject::IdentifiedObject;

    Outcome<automation::Identity> identity() override { return id(); }

private:
    Answer get(std::string_view property, Arguments) override {
        const Workbook* workbook = workbooks().find(id());
        if (!workbook) return failure(Status::Disconnected);
        if (property == "Name") return workbook->name;
        if (property == "Application") return make<ApplicationObject>();
        if (property == "Worksheets") return make<WorksheetsObject>(id());
        return failure(Status::UnknownName);
    }
};

class WorksheetObject final : public IdentifiedObject {
public:
    using IdentifiedObject::IdentifiedObject;

    /// As Excel's, the same object for as long as the sheet lasts, whatever its name.
    Outcome<automation::Identity> identity() override { return sheet_identity(id()); }

private:
    Answer get(std::string_view property, Arguments arguments) override {
        const Sheet* sheet = workbooks().find_sheet(id());
        if (!sheet) return failure(Status::Disconnected);
        if (property == "Name") return sheet->name;
        if (property == "Application") return make<ApplicationObject>();
        if (property == "Parent") return make<WorkbookObject>(sheet->workbook->id);
        if (property == "UsedRange") return make_range(application(), id(), std::vector{sheet->used_area()});
        if (property == "Cells") return make_range(application(), id(), std::vector{Area::whole_sheet()});
        if (property == "Range") return range_at(application(), id(), arguments);
        if (property == "ProtectContents") return sheet->is_protected;
        if (property == "CircularReference") return circular_reference(*sheet);
        return failure(Status::UnknownName);
    }

    /// A cell of a circle on the sheet, or Nothing: which one Excel leaves open.
    Answer circular_reference(const Sheet& sheet) const {
        const Cell* cell = Calculator::first_circular_cell(sheet);
        // An empty pointer is a successful answer, unlike a failed status.
        if (!cell) return ObjectModel::ObjectPointer();
        return make_range(application(), id(), std::vector{Area::of(cell->position)});
    }
};

class WorkbooksObject final : public ExcelObject {
public:
    using ExcelObject::ExcelObject;

private:
    Answer get(std::string_view property, Arguments arguments) override {
        const auto& open = workbooks().all();
        if (property == "Count") return static_cast<std::int32_t>(open.size());
        if (property != "Item") return failure(Status::UnknownName);
        DRAVIK_TRY(const std::int32_t index, index_argument(arguments, 0, open.size()));
        // The index is only a position in the list at this moment; the object keeps the id and so
        // stays with its workbook when positions change.
        return make<WorkbookObject>(open[index]->id);
    }
};

ExcelObject::Answer ApplicationObject::get(std::string_view property, Arguments) {
    enum CalculationState : std::int32_t { xlDone, xlCalculating, xlPending };
    enum XlReferenceStyle : std::int32_t { xlR1C1 = -4150, xlA1 = 1 };
    if (property == "Ready") return application()->is_ready;
    if (property == "Workbooks") return make<WorkbooksObject>();
    if (property == "Calculation") return static_cast<std::int32_t>(application()->calculation);
    if (property == "EnableEvents") return application()->enables_events;
    if (property == "ReferenceStyle")
        return std::int32_t{workbooks().reference_style == ReferenceStyle::R1C1 ? xlR1C1 : xlA1};
    if (property != "CalculationState") return failure(Status::UnknownName);
    // Asked before the dirty cells, since some may still be dirty during a calculation, which must
    // not read as pending.
    if (application()->is_calculating) return std::int32_t{xlCalculating};
    return std::int32_t{workbooks().calculator.dirty_count() > 0 ? xlPending : xlDone};
}

}  // namespace

// Does not check that the sheet exists: an object for an unknown id is made all the same and fails
// when its properties are read.
ObjectModel::ObjectPointer make_worksheet(ExcelObject::Application application, std::uint64_t sheet_id) {
    return std::make_shared<WorksheetObject>(std::move(application), sheet_id);
}

ObjectModel::ObjectModel(Workbooks& workbooks) : application_(std::make_shared<Application>(&workbooks)) {}

// The add-in may still hold objects that share the state. Clearing `workbooks` makes `admit`
// refuse their calls, and dropping the hooks keeps the state from calling into what may be gone.
// Handlers are left to their connections, which erase them.
ObjectModel::~ObjectModel() {
    application_->workbooks = nullptr;
    application_->recalculate = nullptr;
    application_->in_worksheet_call = nullptr;
    application_->calculate_cells = nullptr;
}

ObjectModel::ObjectPointer ObjectModel::application() const {
    return std::make_shared<ApplicationObject>(application_);
}

ObjectModel::ObjectPointer ObjectModel::window() const {
    return std::make_shared<WindowObject>(application_);
}

// Two calls for one workbook give two objects with the same identity, so compare identities and
// not pointers.
ObjectModel::ObjectPointer ObjectModel::object_for(const Workbook& workbook) const {
    return std::make_shared<WorkbookObject>(application_, workbook.id);
}

ObjectModel::ObjectPointer ObjectModel::object_for(const Sheet& sheet) const {
    return make_worksheet(application_, sheet.id);
}

ObjectModel::ObjectPointer ObjectModel::object_for(const Sheet& sheet, const Area& area) const {
    return make_range(application_, sheet.id, std::vector{area});
}

ObjectModel::ObjectPointer ObjectModel::object_for(const Sheet& sheet, std::vector<Area> areas) const {
    return make_range(application_, sheet.id, std::move(areas));
}

// Reads the ids from the workbook and its sheets, so it must be called while they still exist,
// before they are closed.
std::vector<automation::Identity> ObjectModel::identities_of(const Workbook& workbook) {
    std::vector<automation::Identity> identities{workbook.id};
    for (const auto& sheet : workbook.sheets)
        identities.push_back(identity_of(*sheet));
    return identities;
}

automation::Identity ObjectModel::identity_of(const Sheet& sheet) {
    return sheet_identity(sheet.id);
}

void ObjectModel::raise(automation::Event event, const std::vector<automation::Value>& arguments) const {
    // An event raised while events are off is dropped, not kept for later.
    if (!application_->enables_events) return;
    // A handler may connect or disconnect.
    const auto handlers = application_->handlers;
    // Walks the copy, so that changes to the live table cannot upset the loop and a handler that
    // disconnects itself is not destroyed while it runs. The live table is still asked each time:
    // if handler 1 disconnects handler 2 before its turn, 2 is skipped, and a handler connected
    // meanwhile first hears of the next event.
    for (const auto& [cookie, handler] : handlers)
        if (application_->handlers.contains(cookie)) handler(event, arguments);
}

}  // namespace dravik::host
