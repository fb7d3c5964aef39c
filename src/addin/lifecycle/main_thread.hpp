#pragma once

#include "addin/lifecycle/lifecycle.hpp"
#include "addin/workbooks/workbooks.hpp"
#include "addin/workbooks/worksheet_observer.hpp"

namespace dravik::addin {

/// All that the add-in keeps on Excel's main thread. No other thread can reach it, so none of it is locked.
struct MainThread {
    WorksheetObserver engine;
    Workbooks workbooks{engine};
    Lifecycle lifecycle{workbooks};

    /// Null on every other thread, and on this one while the add-in is closed.
    static MainThread* current();

    /// Makes the calling thread the main one. A failure's text is for the user; it leaves the add-in closed.
    static Result<void, std::string> open();

    /// Drops every workbook and its objects. Does nothing unless `current` is there.
    static void close();
};

}  // namespace dravik::addin
