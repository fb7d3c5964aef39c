#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "addin/engine/engine.hpp"
#include "addin/workbooks/workbook_table.hpp"
#include "dravik/core/description.hpp"

// What the companion asks of the engine besides pulses.
namespace dravik::addin {

/// About a job of the companion's own.
struct JobReply {
    /// 0 when a submission is refused.
    std::uint64_t job = 0;
    bool pending = false;
    /// The JSON of a `BrowserView`, or empty.
    std::string result;
    std::string error;
    std::uint64_t total_rows = 0;
    std::uint64_t revision = 0;
};

constexpr auto describe(Type<JobReply>) {
    return strict_record("JobReply", field("job", &JobReply::job), field("pending", &JobReply::pending),
                         field("result", &JobReply::result), field("error", &JobReply::error),
                         field("total_rows", &JobReply::total_rows), field("revision", &JobReply::revision));
}

inline constexpr std::uint64_t most_rows_in_page = 256;

/// Starts a job for the JSON of a `BrowserQuery`. It is kept up to date until it is cancelled or its workbook closes.
JobReply submit_companion_job(Engine& engine, const WorkbookTable& workbooks, const std::string& query_text);

/// At least one row, and no more than a page holds.
JobReply take_page(Engine& engine, std::uint64_t job, std::uint64_t first_row, std::uint64_t row_count);

void cancel_companion_job(Engine& engine, std::uint64_t job);

/// Removes the jobs of a topic, or the one job of any other key, and answers the cells of a topic's jobs. An unknown
/// key is ignored.
std::vector<std::pair<WorkbookId, CellId>> unsubscribe(Engine& engine, std::string_view key);

/// At most 128 cells: those with a value to deliver, and then those that wait on an #N/A.
std::vector<CellId> refresh_targets(Engine& engine);

}  // namespace dravik::addin
