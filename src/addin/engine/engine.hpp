#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "addin/engine/engine_setup.hpp"
#include "addin/workbooks/worksheet_observer.hpp"

namespace dravik::addin {

struct Bridge;
struct EngineMetrics;

/// Computes cells in the background and keeps them up to date. This is what lasts through a reset, and what follows the
/// worksheets; the headers beside it hold what can be asked of it. Main thread only.
class Engine final : public WorksheetObserver {
public:
    /// `wake` asks the companion for a pulse. It is called on any thread, and must not throw.
    explicit Engine(std::function<void()> wake);
    ~Engine() override;

    /// Starts afresh, with these to run. Without a number of workers, the environment decides at the first dispatch.
    void open(Natives natives, std::optional<std::size_t> workers = std::nullopt);

    /// Whether a companion is there to pulse and to deliver. Closing does not change it.
    bool is_attached() const { return is_attached_; }
    void attach(bool attached);

    /// Another one after every reset.
    Bridge& bridge() { return *bridge_; }
    EngineMetrics& metrics();

    /// The user has removed an object from a registry.
    void on_object_removed();

    bool sweeps_registries() const override { return is_attached_; }
    void on_formula_replaced(const CellId& cell) override;
    void on_evaluation_begun(const CellId& cell) override;
    void on_call_ended() override;
    void on_calculated() override;
    void on_worksheet_edited() override;
    bool holds_untaken_results() const override;
    std::vector<CellId> cells_with_untaken_results(std::size_t most) const override;
    void on_cell_forgotten(const CellId& cell) override;
    void on_cells_moved(std::span<const CellMove> moves) override;
    void on_workbook_released(WorkbookId workbook, Leftovers& leftovers) override;
    bool finish_releases(Leftovers& leftovers) override;
    void on_registries_reset() override;

private:
    EngineSetup setup_;
    std::unique_ptr<Bridge> bridge_;
    bool is_attached_ = false;
    /// What a pass takes out of the tables of released workbooks, in this order: first what the engine counts as its
    /// definitions.
    enum class ReleasedTables : std::uint8_t { DefinitionsAndObjects, Answers, Sites };

    /// Released workbooks whose definitions, objects, answers and sites are still in the tables, for the passes to
    /// take out: none of their cells calls again, and a call of another workbook refuses their handles.
    std::vector<WorkbookId> releasing_;
    ReleasedTables next_released_tables_ = ReleasedTables::DefinitionsAndObjects;
};

}  // namespace dravik::addin
