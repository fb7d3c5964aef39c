/*
 * Keeps each cell's failure in one map and, in an index by context, the cells that fail it, so
 * that asking about a context need not scan the failures. The contexts noted during an evaluation
 * wait in `noted_` until a failure of that cell takes them up. Recording and clearing first save
 * the cell's state, once between reviews, and comparing the saved states with the present ones
 * tells whether anything differs.
 */
#include "addin/engine/plans/cell_failures.hpp"

#include <algorithm>
#include <utility>
#include <vector>

namespace dravik::addin {

const std::string* CellFailures::message_of(const CellId& cell) const {
    const auto found = failures_.find(cell);
    return found == failures_.end() ? nullptr : &found->second.message;
}

std::optional<BlockedInput> CellFailures::blocking(std::string_view context) const {
    const auto found = cells_by_context_.find(context);
    if (found == cells_by_context_.end() || found->second.empty()) return std::nullopt;
    const CellId& cell = *found->second.begin();
    // `at` relies on every indexed cell having a failure. The message is a view into that failure,
    // so it is good only until the failure is replaced or erased.
    return BlockedInput{cell, failures_.at(cell).message};
}

void CellFailures::note_input(const CellId& cell, std::string context) {
    if (noted_.cell != cell) noted_ = {cell};
    noted_.contexts.insert(std::move(context));
}

void CellFailures::record(WorkbookId workbook, const CellId& cell, std::string message) {
    remember_reviewed(cell);
    // A failure recorded on top of another replaces its message but keeps its contexts: a cell
    // that blocked A and now notes B blocks both.
    CellFailure failure = failure_of(cell).value_or(CellFailure{});
    failure.workbook = workbook;
    failure.message = std::move(message);
    if (noted_.cell == cell) failure.contexts.insert(noted_.contexts.begin(), noted_.contexts.end());

    // All or nothing: a failure that is half recorded would block some of its contexts and not others, and would look
    // unchanged to the next review when it is recorded whole.
    std::vector<std::set<CellId>*> newly_indexed;
    // With the room reserved, `push_back` cannot throw once a cell has entered the index, which
    // would leave an entry that the rollback does not know of.
    newly_indexed.reserve(failure.contexts.size());
    try {
        for (const std::string& context : failure.contexts)
            if (auto& cells = cells_by_context_[context]; cells.insert(cell).second) newly_indexed.push_back(&cells);
        failures_.insert_or_assign(cell, std::move(failure));
    } catch (...) {
        for (std::set<CellId>* cells : newly_indexed)
            cells->erase(cell);
        // A context's set may have been created just before the insertion into it threw, so it is
        // empty and not among those listed.
        std::erase_if(cells_by_context_, [](const auto& entry) { return entry.second.empty(); });
        throw;
    }
}

void CellFailures::clear(const CellId& cell) {
    // Comes before the early return, since a cell without a failure may still have notes from an
    // earlier evaluation.
    if (noted_.cell == cell) noted_.contexts.clear();
    const auto failure = failures_.find(cell);
    if (failure == failures_.end()) return;
    remember_reviewed(cell);
    for (const std::string& context : failure->second.contexts) {
        const auto cells = cells_by_context_.find(context);
        if (cells == cells_by_context_.end()) continue;
        cells->second.erase(cell);
        if (cells->second.empty()) cells_by_context_.erase(cells);
    }
    failures_.erase(failure);
}

void CellFailures::release_workbook(WorkbookId workbook) {
    // The iterator steps on before `clear` erases the entry that it has left.
    for (auto entry = failures_.begin(); entry != failures_.end();)
        if (const auto& [cell, failure] = *entry++; failure.workbook == workbook) clear(cell);
}

void CellFailures::move_cells(std::span<const CellMove> moves) {
    std::vector<std::pair<CellId, CellFailure>> moved;
    std::vector<std::pair<CellId, std::optional<CellFailure>>> reviewed;
    for (const CellMove& move : moves) {
        if (auto failure = failures_.extract(move.from)) {
            for (const std::string& context : failure.mapped().contexts)
                if (const auto cells = cells_by_context_.find(context); cells != cells_by_context_.end())
                    cells->second.erase(move.from);
            moved.emplace_back(move.to, std::move(failure.mapped()));
        }
        if (auto as_reviewed = as_reviewed_.extract(move.from))
            reviewed.emplace_back(move.to, std::move(as_reviewed.mapped()));
    }
    // Nothing is put in place until every source is taken out, so two cells may trade places: with
    // A to B and B to A, neither failure overwrites the other.
    for (auto& [cell, failure] : moved) {
        for (const std::string& context : failure.contexts)
            cells_by_context_[context].insert(cell);
        failures_.insert_or_assign(cell, std::move(failure));
    }
    for (auto& [cell, failure] : reviewed)
        as_reviewed_.insert_or_assign(cell, std::move(failure));
    std::erase_if(cells_by_context_, [](const auto& entry) { return entry.second.empty(); });
}

bool CellFailures::differ_from_review() const {
    // A failure that was cleared and then recorded with the same message and contexts compares
    // equal here.
    return std::ranges::any_of(as_reviewed_,
                               [&](const auto& entry) { return failure_of(entry.first) != entry.second; });
}

std::optional<CellFailures::CellFailure> CellFailures::failure_of(const CellId& cell) const {
    const auto found = failures_.find(cell);
    return found == failures_.end() ? std::nullopt : std::optional(found->second);
}

void CellFailures::remember_reviewed(const CellId& cell) {
    // Only the first state since the review is kept, and an empty one says that the cell had no
    // failure then.
    if (!as_reviewed_.contains(cell)) as_reviewed_.emplace(cell, failure_of(cell));
}

}  // namespace dravik::addin
