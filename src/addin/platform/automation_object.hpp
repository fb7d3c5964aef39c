#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "addin/platform/platform_error.hpp"
#include "api/automation.hpp"

namespace dravik::addin {

/// A counted reference to one of Excel's objects, for use on the main thread. Excel may deliver events and timer
/// ticks inside any call. A failed call's message starts with the member's name.
class AutomationObject {
public:
    using Arguments = std::initializer_list<automation::Value>;

    /// Fails with a type mismatch unless the value is an object other than "nothing".
    static PlatformResult<AutomationObject> from(const automation::Value& value);

    PlatformResult<automation::Value> call(std::string_view method, Arguments arguments = {}) const;
    /// The same, with as many arguments as the caller has.
    PlatformResult<automation::Value> call_with(std::string_view method,
                                                std::span<const automation::Value> arguments) const;
    PlatformResult<automation::Value> get(std::string_view property, Arguments arguments = {}) const;
    PlatformResult<> put(std::string_view property, automation::Value value) const;

    PlatformResult<AutomationObject> get_object(std::string_view property, Arguments arguments = {}) const;
    PlatformResult<std::int32_t> get_int(std::string_view property) const;
    PlatformResult<bool> get_bool(std::string_view property) const;
    PlatformResult<std::string> get_text(std::string_view property) const;

    PlatformResult<automation::Identity> identity() const;

    /// To be passed to another call.
    automation::Value as_argument() const { return object_; }

    /// Whatever the handler throws ends its handling of that event and goes no further.
    PlatformResult<std::unique_ptr<automation::Connection>> advise(automation::EventHandler handler) const;

private:
    explicit AutomationObject(std::shared_ptr<automation::Object> object);

    std::shared_ptr<automation::Object> object_;
};

/// An object's identity, with a reference to the object. While the reference lasts the object does, so its identity
/// cannot be given to another: an identity alone may pass to an object made after the first is gone.
class HeldIdentity {
public:
    static PlatformResult<HeldIdentity> of(const AutomationObject& object);

    automation::Identity value() const { return value_; }

    /// Fails once the object is gone from Excel, as a deleted sheet is.
    const AutomationObject& object() const { return object_; }

    friend bool operator==(const HeldIdentity& held, automation::Identity identity) { return held.value_ == identity; }
    friend bool operator==(const HeldIdentity& one, const HeldIdentity& other) { return one.value_ == other.value_; }

private:
    HeldIdentity(AutomationObject object, automation::Identity value) : object_(std::move(object)), value_(value) {}

    AutomationObject object_;
    automation::Identity value_;
};

/// A boolean, or a number other than zero. `Null` and `Empty` are neither true nor false.
std::optional<bool> to_bool(const automation::Value& value);

/// Excel's Application object, reached through a worksheet window of this process; none while there is no such window.
std::optional<AutomationObject> find_excel_application();

}  // namespace dravik::addin
