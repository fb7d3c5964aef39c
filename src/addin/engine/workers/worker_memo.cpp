/*
 * Ties each definition's serial to the build that it left in the worker's registry, and drops the
 * entry once its key is built anew or its workbook goes.
 */
#include "addin/engine/workers/worker_memo.hpp"

#include <utility>

#include "addin/registry/object_handle.hpp"

namespace dravik::addin {

WorkerMemo::Entry* WorkerMemo::find(std::uint64_t serial) {
    const auto found = entries_.find(serial);
    return found != entries_.end() && found->second.build.is_current() ? &found->second : nullptr;
}

void WorkerMemo::remember(std::uint64_t serial, const std::string& handle, const WorkbookRegistry& registry) {
    if (!handle.starts_with(object_handle_prefix)) return;
    auto build = registry.current_build(handle);
    if (!build) return;
    std::uint64_t& builder = serials_by_key_[std::string(ObjectHandle::parse(handle)->key)];
    // With a key that serial 5 built and 9 now builds, the exchange stores 9 and hands back 5,
    // whose entry goes, as one key has one build.
    entries_.erase(std::exchange(builder, serial));
    entries_.insert_or_assign(serial, Entry{registry.workbook_id(), handle, *std::move(build)});
}

void WorkerMemo::forget_workbook(WorkbookId workbook) {
    std::erase_if(entries_, [&](const auto& entry) { return entry.second.workbook == workbook; });
    std::erase_if(serials_by_key_, [&](const auto& entry) { return !entries_.contains(entry.second); });
}

}  // namespace dravik::addin
