/*
 * Gathers reported descriptions in one list for the process, behind a mutex.
 */
#include "host/hosting/violations.hpp"

#include <mutex>
#include <utility>

namespace dravik::host {
namespace {

std::mutex guard;
std::vector<std::string> violations;

}  // namespace

void report_violation(std::string description) {
    const std::lock_guard lock(guard);
    violations.push_back(std::move(description));
}

std::vector<std::string> take_violations() {
    const std::lock_guard lock(guard);
    // Takes and empties the list under one lock, so no report is lost or handed out twice.
    return std::exchange(violations, {});
}

}  // namespace dravik::host
