/*
 * Gives the host's automation objects their common way in: `invoke` asks `admit` whether the call
 * may be made, counts it, and passes it by its kind to the derived object's `get`, `call` or
 * `put`. Methods and property writes fail as unknown names unless a derived object overrides
 * `call` or `put`. The objects share one `Application`, whose state decides what `admit` answers.
 */
#include "host/hosting/excel_object.hpp"

#include "host/hosting/faults.hpp"
#include "host/hosting/violations.hpp"

namespace dravik::host {

using automation::Outcome;
using automation::Status;

ExcelObject::Answer ExcelObject::invoke(std::string_view member, automation::CallKind kind, Arguments arguments) {
    const AllocationsOf host(Allocator::Host);
    DRAVIK_CHECK(admit(member));
    ++application_->automation_calls;
    switch (kind) {
        case automation::CallKind::Method: return call(member, arguments);
        case automation::CallKind::PropertyPut: return put(member, arguments);
        default: return get(member, arguments);
    }
}

Outcome<automation::Identity> ExcelObject::identity() {
    return reinterpret_cast<automation::Identity>(this);
}

Outcome<std::unique_ptr<automation::Connection>> ExcelObject::advise(automation::EventHandler) {
    return failure(Status::NoInterface);
}

ExcelObject::Answer ExcelObject::call(std::string_view, Arguments) {
    return failure(Status::UnknownName);
}

ExcelObject::Answer ExcelObject::put(std::string_view, Arguments) {
    return failure(Status::UnknownName);
}

// The thread is checked before the rest of the shared state is read, and `intercept` is asked
// last, so it sees only calls that passed the other checks. Derived objects rely on the check of
// `workbooks`: their `workbooks()` dereferences the pointer without looking.
Outcome<void> ExcelObject::admit(std::string_view member) const {
    if (std::this_thread::get_id() != application_->main_thread) {
        report_violation(formatted("automation call of {} from a thread other than the main one", member));
        return failure(Status::WrongThread);
    }
    if (application_->in_worksheet_call && application_->in_worksheet_call()) {
        report_violation(formatted("automation call of {} from a worksheet function", member));
        return failure(Status::Failed);
    }
    if (!application_->workbooks) return failure(Status::Disconnected);
    if (const auto status = application_->intercept ? application_->intercept(member) : std::nullopt)
        return failure(*status);
    return {};
}

Outcome<std::int32_t> ExcelObject::index_argument(Arguments arguments, std::size_t place, std::size_t count) {
    if (place >= arguments.size()) return failure(Status::BadArgumentCount);
    const auto* number = std::get_if<std::int32_t>(&arguments[place]);
    if (!number) return failure(Status::BadArgument);
    // With a count of 3, the numbers 1 to 3 give 0 to 2, while 0 and 4 are refused. Testing for
    // less than 1 first keeps negative numbers out of the unsigned cast.
    if (*number < 1 || static_cast<std::size_t>(*number) > count) return failure(Status::BadIndex);
    return *number - 1;
}

}  // namespace dravik::host
