/*
 * Keeps values by hash in a map, beside a queue of the hashes in order of insertion that bounds
 * how many stay. Only insertion touches the queue, so a hash may stand in it whose value has
 * already gone.
 */
#include "addin/engine/jobs/result_cache.hpp"

#include <utility>

#include "dravik/core/containers.hpp"

namespace dravik::addin {

const EngineValue* ResultCache::find(std::uint64_t commit_hash) const {
    const auto found = values_.find(commit_hash);
    return found == values_.end() ? nullptr : &found->second.value;
}

void ResultCache::insert(std::uint64_t commit_hash, WorkbookId workbook, EngineValue value) {
    insertions_.push_back(commit_hash);
    values_.insert_or_assign(commit_hash, Entry{workbook, std::move(value)});
    // With the 32,769th entry the front one goes, so the map, whose hashes all stand in the queue,
    // stays within the capacity too.
    if (insertions_.size() <= capacity) return;
    values_.erase(insertions_.front());
    insertions_.pop_front();
}

void ResultCache::erase(std::uint64_t commit_hash, const EngineValue& value) {
    if (const EngineValue* kept = find(commit_hash); kept && *kept == value) values_.erase(commit_hash);
}

ResultCache::Released ResultCache::release_workbook(WorkbookId workbook) {
    return split_off_if(values_, [&](const auto& entry) { return entry.second.workbook == workbook; });
}

}  // namespace dravik::addin
