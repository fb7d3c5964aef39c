#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "api/automation.hpp"

namespace dravik {

/// What Windows' desktop gives the add-in (timers, message boxes and the way to Excel's objects) and what on Linux
/// the host has to give in its place.
class PosixDesktop {
public:
    /// The name under which the host exports a `PosixDesktop* ()`. It answers null while there is no desktop.
    static constexpr const char* export_name = "dravik_posix_desktop";

    /// The timer ticks, on the host's main thread, until the answer is destroyed. Null when the name is taken.
    virtual std::unique_ptr<automation::Connection> start_timer(std::string_view name, std::function<void()> tick) = 0;

    virtual void show_error(std::string_view caption, std::string_view text) = 0;

    /// Null while the host shows no worksheet.
    virtual std::shared_ptr<automation::Object> application() = 0;

protected:
    ~PosixDesktop() = default;
};

}  // namespace dravik
