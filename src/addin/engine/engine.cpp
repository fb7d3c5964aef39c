#include "addin/engine/engine.hpp"

#include <cstddef>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "addin/engine/bridge.hpp"
#include "dravik/core/containers.hpp"

namespace dravik::addin {

Engine::Engine(std::function<void()> wake)
    : setup_{std::make_shared<const Natives>(), std::make_shared<EngineSignal>(std::move(wake))},
      bridge_(std::make_unique<Bridge>(setup_, 0)) {}

Engine::~Engine() = default;

void Engine::open(Natives natives, std::optional<std::size_t> workers) {
    on_registries_reset();
    setup_.natives = std::make_shared<const Natives>(std::move(natives));
    setup_.workers = workers;
}

void Engine::attach(bool attached) {
    if (std::exchange(is_attached_, attached) || !attached) return;
    // Without sweeps, cells have let go of their objects unannounced.
    if (bridge_->definitions.size() > 0) bridge_->note(Change::Reschedules);
    // A companion that has gone may have taken the last signal with it.
    setup_.signal->acknowledge();
}

EngineMetrics& Engine::metrics() {
    return bridge_->metrics;
}

void Engine::on_object_removed() {
    bridge_->note(Change::Outdates);
}

void Engine::on_formula_replaced(const CellId& cell) {
    for (const BridgeJob* job : bridge_->jobs.of_cell(cell))
        bridge_->unclaimed.insert(job->key());
}

void Engine::on_evaluation_begun(const CellId& cell) {
    bridge_->failures.clear(cell);
    // That an evaluation begins is only a guess, so a job that the cell may still be showing is left alone.
    for (const BridgeJob* job : bridge_->jobs.of_cell(cell))
        if (job->awaits_delivery()) bridge_->unclaimed.insert(job->key());
}

void Engine::on_call_ended() {
    setup_.signal->raise();
}

void Engine::on_calculated() {
    setup_.signal->raise_again();
}

void Engine::on_worksheet_edited() {
    if (bridge_->circular_inputs.note_edit()) bridge_->note(Change::Outdates);
}

bool Engine::holds_untaken_results() const {
    return bridge_->jobs.count_undelivered() > 0;
}

std::vector<CellId> Engine::cells_with_untaken_results(std::size_t most) const {
    return bridge_->jobs.undelivered_cells(most);
}

void Engine::on_cell_forgotten(const CellId& cell) {
    // Only what the cell defines can change another job's answer: the engine objects that its jobs built stay while
    // another job holds them, and a failure that goes is a change that the next review finds.
    if (bridge_->definitions.produces(cell)) bridge_->note(Change::Outdates);
    bridge_->definitions.forget_cell(cell);
    bridge_->failures.clear(cell);
    for (BridgeJob* job : bridge_->jobs.of_cell(cell))
        bridge_->remove_job(*job);
}

void Engine::on_cells_moved(std::span<const CellMove> moves) {
    Bridge& bridge = *bridge_;
    std::set<CellId> left;
    for (const CellMove& move : moves)
        left.insert(move.from);
    // What the engine knew of a destination that does not move itself was of a cell that Excel pasted over.
    for (const CellMove& move : moves)
        if (!left.contains(move.to) && (!bridge.jobs.of_cell(move.to).empty() || bridge.definitions.produces(move.to) ||
                                        bridge.failures.message_of(move.to)))
            on_cell_forgotten(move.to);

    // A job, its answer and the objects that it holds stay as they were: Excel does not calculate a cell for having
    // moved it, and where it does, the cell finds its job at its new place. What names a cell's place in a message,
    // as a failing input's, is found again once every job is committed again.
    bool moves_definitions = false;
    std::vector<const BridgeJob*> unclaimed;
    for (const CellMove& move : moves) {
        moves_definitions |= bridge.definitions.produces(move.from) || bridge.failures.message_of(move.from);
        for (const BridgeJob* job : bridge.jobs.of_cell(move.from))
            if (bridge.unclaimed.erase(job->key()) > 0) unclaimed.push_back(job);
    }
    bridge.jobs.move_cells(moves);
    for (const BridgeJob* job : unclaimed)
        bridge.unclaimed.insert(job->key());
    bridge.definitions.move_cells(moves);
    bridge.failures.move_cells(moves);
    if (moves_definitions) bridge.note(Change::Reschedules);
}

namespace {

/// The jobs, answers, definitions, objects and sites of a workbook released.
struct ReleasedWork {
    JobTable::Released jobs;
    ResultCache::Released answers;
    DefinitionTable::Released definitions;
    EngineObjects::Released objects;
    SiteOccupancy::Released sites;

    std::size_t shed(std::size_t most) {
        std::size_t count = jobs.shed(most);
        count += shed_elements(answers, most - count);
        count += definitions.shed(most - count);
        count += objects.shed(most - count);
        return count + shed_elements(sites, most - count);
    }
    std::size_t size() const {
        return jobs.size() + answers.size() + definitions.size() + objects.size() + sites.size();
    }
};

}  // namespace

void Engine::on_workbook_released(WorkbookId workbook, Leftovers& leftovers) {
    // The jobs go at once, for no cell is to wait for their results; what they used goes a share at each later pass
    // that has the time, where a large workbook's would hold one pass for all of it. What an earlier release left goes
    // first, so that workbooks closed one after another hold no more than one of them.
    while (finish_releases(leftovers)) {
    }
    Bridge& bridge = *bridge_;
    bridge.note(Change::Reschedules);
    ReleasedWork released;
    bridge.remove_jobs_of_workbook(workbook, released.jobs);
    bridge.failures.release_workbook(workbook);
    bridge.dispatcher.release_workbook(workbook);
    leftovers.add(std::move(released));
    releasing_.push_back(workbook);
}

bool Engine::finish_releases(Leftovers& leftovers) {
    if (releasing_.empty()) return false;
    Bridge& bridge = *bridge_;
    for (const WorkbookId workbook : releasing_) {
        ReleasedWork released;
        switch (next_released_tables_) {
            case ReleasedTables::DefinitionsAndObjects:
                released.definitions = bridge.definitions.release_workbook(workbook);
                released.objects = bridge.engine_objects.release_workbook(workbook);
                break;
            case ReleasedTables::Answers: released.answers = bridge.cache.release_workbook(workbook); break;
            case ReleasedTables::Sites: released.sites = bridge.occupancy.release_workbook(workbook); break;
        }
        leftovers.add(std::move(released));
    }
    if (next_released_tables_ == ReleasedTables::Sites) {
        releasing_.clear();
        next_released_tables_ = ReleasedTables::DefinitionsAndObjects;
    } else {
        next_released_tables_ = static_cast<ReleasedTables>(static_cast<std::uint8_t>(next_released_tables_) + 1);
    }
    return true;
}

void Engine::on_registries_reset() {
    releasing_.clear();
    next_released_tables_ = ReleasedTables::DefinitionsAndObjects;
    // Cells may still show handles, and the companion hold job numbers, that must not come to mean anything else.
    bridge_ = std::make_unique<Bridge>(setup_, bridge_->serial);
    setup_.signal->acknowledge();
}

}  // namespace dravik::addin
