#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <unordered_map>
#include <vector>

#include "addin/registry/workbook_id.hpp"
#include "addin/xl/engine_value.hpp"

namespace dravik::addin {

/// The values of the latest dispatches, by commit hash. A failure is never kept. A hash takes in the workbook, so no
/// value serves another workbook than its own.
class ResultCache {
public:
    static constexpr std::size_t capacity = 32'768;

    /// Null when there is none.
    const EngineValue* find(std::uint64_t commit_hash) const;

    /// The oldest insertion makes way when there have been more than the capacity.
    void insert(std::uint64_t commit_hash, WorkbookId workbook, EngineValue value);

    /// Does nothing when the hash has another value by now.
    void erase(std::uint64_t commit_hash, const EngineValue& value);

    std::size_t size() const { return values_.size(); }

private:
    struct Entry {
        WorkbookId workbook;
        EngineValue value;
    };
    using Values = std::unordered_map<std::uint64_t, Entry>;

public:
    /// The values of a workbook that has closed, which no later job can ask for; those of the others stay. What it
    /// lets go of is for the caller to destroy when it likes.
    using Released = Values;
    Released release_workbook(WorkbookId workbook);

private:
    Values values_;
    std::deque<std::uint64_t> insertions_;
};

}  // namespace dravik::addin
