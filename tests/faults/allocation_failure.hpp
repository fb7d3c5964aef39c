#pragma once

// This program replaces the global `operator new`, which the add-in that it loads then uses too, so that
// `FaultInjection` can make an allocation fail. Under the address sanitizer the replacement stands in for the
// sanitizer's own, and its checks of memory still hold, for they are made on `malloc` and `free`.
namespace dravik::host {

/// False where the add-in has an allocator of its own, as a Windows DLL linked statically does.
bool allocations_can_fail();

}  // namespace dravik::host
