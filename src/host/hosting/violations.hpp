#pragma once

#include <string>
#include <vector>

// What the add-in has done that Excel would not stand. Like the callback, the list belongs to the whole process.
namespace dravik::host {

/// From any thread.
void report_violation(std::string description);

/// Those reported since the last call.
std::vector<std::string> take_violations();

}  // namespace dravik::host
