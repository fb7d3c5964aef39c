#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string_view>
#include <utility>

#include "host/hosting/object_model.hpp"

namespace dravik::host {

/// What the objects of the model have in common: the checks before a call, and no events.
class ExcelObject : public automation::Object {
public:
    using Application = std::shared_ptr<ObjectModel::Application>;
    using Answer = automation::Outcome<automation::Value>;
    using Arguments = std::span<const automation::Value>;

    explicit ExcelObject(Application application) : application_(std::move(application)) {}

    Answer invoke(std::string_view member, automation::CallKind kind, Arguments arguments) final;
    automation::Outcome<automation::Identity> identity() override;
    automation::Outcome<std::unique_ptr<automation::Connection>> advise(automation::EventHandler handler) override;

protected:
    virtual Answer get(std::string_view property, Arguments arguments) = 0;
    virtual Answer call(std::string_view method, Arguments arguments);
    /// The value is the last argument.
    virtual Answer put(std::string_view property, Arguments arguments);

    /// Fails when the call may not be made at all.
    automation::Outcome<void> admit(std::string_view member) const;

    /// The argument at that place, which counts from 1 up to `count`, as an index from 0.
    static automation::Outcome<std::int32_t> index_argument(Arguments arguments, std::size_t place, std::size_t count);

    static Failure<automation::Status> failure(automation::Status status) {
        return Failure<automation::Status>(status);
    }

    template <class Kind, class... Args>
    automation::Value make(Args&&... args) const {
        return std::make_shared<Kind>(application_, std::forward<Args>(args)...);
    }

    const Application& application() const { return application_; }
    Workbooks& workbooks() const { return *application_->workbooks; }

private:
    Application application_;
};

ObjectModel::ObjectPointer make_worksheet(ExcelObject::Application application, std::uint64_t sheet_id);
/// Of one area or several, which must not be none.
ObjectModel::ObjectPointer make_range(ExcelObject::Application application, std::uint64_t sheet_id,
                                      std::vector<Area> areas);

/// Worksheet.Range(address): "B2", "A1:C3", or several such joined by commas, 255 characters at most.
ExcelObject::Answer range_at(ExcelObject::Application application, std::uint64_t sheet_id,
                             ExcelObject::Arguments arguments);

/// Application.Union(range, range, ...): from 2 to 30 ranges of one sheet, as one range of all their areas.
ExcelObject::Answer union_of(ExcelObject::Application application, ExcelObject::Arguments arguments);

}  // namespace dravik::host
