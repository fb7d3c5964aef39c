#pragma once

#include <optional>

namespace dravik::addin {

/// An event that one wait consumes; several signals before a wait count as one. It is never closed, since the
/// companion may be waiting on it at any time: make one and keep it. Copies are the same event.
class AutoResetEvent {
public:
    /// Not signalled. None when the system refuses.
    static std::optional<AutoResetEvent> create();

    /// From any thread. It is a system call, and under Wine a slow one. A failure is ignored.
    void signal() const;

    /// What `vj_engine_event` hands to the companion.
    void* handle() const { return handle_; }

private:
    explicit AutoResetEvent(void* handle) : handle_(handle) {}

    void* handle_;
};

}  // namespace dravik::addin
