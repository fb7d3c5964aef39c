#pragma once

#include "addin/engine/engine.hpp"
#include "addin/lifecycle/lifecycle.hpp"
#include "addin/workbooks/workbooks.hpp"

namespace dravik::addin {

/// All that the add-in keeps on Excel's main thread. No other thread can reach it, so none of it is locked.
struct MainThread {
    Engine engine;
    Workbooks workbooks{engine};
    Lifecycle lifecycle{workbooks};

    /// Null on every other thread, and on this one while the add-in is closed.
    static MainThread* current();

    /// The same as `current`, for where it cannot be null: in the body of a definition call that stores nothing.
    static MainThread& get();

    /// The handle of the event that asks the companion for a pulse. Null before the first opening, and when the system
    /// has refused one. Any thread.
    static void* engine_event();

    /// Makes the calling thread the main one. A failure's text is for the user; it leaves the add-in closed.
    static Result<void, std::string> open(Natives natives);

    /// Drops every workbook with its objects and jobs. Does nothing unless `current` is there.
    static void close();
};

}  // namespace dravik::addin
