/*
 * Splits a request over many contexts into one job for each context and instrument pair, and folds
 * the answers back into one spilled column. `Batch::of` checks the parent's arguments once, then
 * `add_row` is called until `has_all_rows`, and `outcome` is polled until it has a value. The rows
 * stand in the job table under keys that carry the parent's serial, which keeps the rows of two
 * batches apart.
 */
#include "addin/engine/jobs/batch.hpp"

#include <algorithm>
#include <utility>

#include "addin/xl/readers.hpp"
#include "addin/xl/result_table.hpp"

namespace dravik::addin {
namespace {

enum Position { Contexts, Instruments, RequestName, Pricer, Policy, Transpose, Count };

bool is_filled_text(const EngineValue& value) {
    return value.text() && !value.text()->empty();
}

// An empty name is looked up as "Value". Without `is_scalar_request` nothing more is asked about
// the name, and a result that is not a number is refused later, in `gather`.
WorksheetResult<> check_request_name(const EngineValue& name, const Natives& natives) {
    if (!name.is_empty() && !name.text()) return refuse("request_name must be text");
    if (!natives.is_scalar_request) return {};
    DRAVIK_TRY(const bool is_scalar, natives.is_scalar_request(is_filled_text(name) ? *name.text() : "Value"));
    if (!is_scalar) return refuse("a batch requires a scalar request");
    return {};
}

/// Whether to transpose.
WorksheetResult<bool> check_arguments(const std::vector<EngineValue>& arguments, const Natives& natives) {
    const auto contexts = arguments[Contexts].cells();
    const auto instruments = arguments[Instruments].cells();
    if (instruments.size() != contexts.size())
        return refuse("context must be one handle or an array aligned with instruments");
    if (!std::ranges::all_of(contexts, is_filled_text) || !std::ranges::all_of(instruments, is_filled_text))
        return refuse("paired contexts and instruments must be nonblank handle arrays");
    DRAVIK_CHECK(check_request_name(arguments[RequestName], natives));
    return read_flag_or({"transpose", arguments[Transpose]}, false);
}

// Each row must have an outcome by now. `numbers` has one entry for each row passed, so its size
// plus one is the failing row counted from 1: after two good rows, the third is reported as row 3.
Outcome gather(const std::vector<BridgeJob*>& rows, bool transpose) {
    std::vector<EngineValue> numbers;
    for (const BridgeJob* row : rows) {
        const auto& [value, message] = row->outcome().value();
        if (!value.number())
            return Outcome::failure(formatted("Valuation row {}: {}", numbers.size() + 1,
                                              message.empty() ? "a batch requires numeric scalar results" : message));
        numbers.push_back(value);
    }
    return {spill_column(std::move(numbers), transpose)};
}

}  // namespace

bool Batch::is_asked_by(const EngineRequest& request) {
    return request.native == native::evaluate_range && request.arguments.size() == Count &&
           request.arguments[Contexts].cells().size() > 1;
}

Result<Batch, std::string> Batch::of(BridgeJob& parent, const Natives& natives) {
    const auto transpose = check_arguments(parent.request->arguments, natives);
    if (!transpose) return Failure<std::string>(transpose.error().message.value_or("invalid transpose"));
    return Batch(parent, *transpose);
}

bool Batch::has_all_rows() const {
    return rows_.size() == parent_->request->arguments[Contexts].cells().size();
}

void Batch::add_row(JobTable& jobs, std::uint64_t serial) {
    const std::vector<EngineValue>& whole = parent_->request->arguments;
    // The next row is the count of those listed, so a call made once `has_all_rows` holds would
    // index past the last cell.
    const std::size_t index = rows_.size();
    // An array has at most 2^24 cells.
    const auto row = static_cast<std::int32_t>(index);
    auto request = EngineRequest::make(native::evaluate,
                                       {whole[Contexts].cells()[index],
                                        whole[Instruments].cells()[index],
                                        whole[RequestName],
                                        whole[Pricer],
                                        whole[Policy],
                                        {},
                                        {}},
                                       {.workbook = parent_->request->site.workbook, .cell = {.row = row}});
    const JobKey key{.origin = JobKey::Origin::BatchRow, .row = row, .number = parent_->serial};
    // A fault may have come between inserting the row and listing it.
    BridgeJob* job = jobs.find(key);
    rows_.push_back(job ? job : &jobs.insert(key, std::move(request), serial));
}

std::optional<Outcome> Batch::outcome(const JobTable& jobs) {
    // A new generation leaves earlier answers unconfirmed, so the count starts over. It stops at
    // the first unanswered row: with rows 0 to 2 answered and 3 open it stays at 3, even if row 4
    // is done.
    if (std::exchange(generation_, jobs.generation()) != jobs.generation()) answered_rows_ = 0;
    while (answered_rows_ < rows_.size() && jobs.is_answered(*rows_[answered_rows_]))
        ++answered_rows_;
    // While rows are still being added, those listed may all be answered, which is not yet an
    // answer for the parent.
    if (!has_all_rows() || answered_rows_ < rows_.size()) return std::nullopt;
    return gather(rows_, transpose_);
}

}  // namespace dravik::addin
