#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "host/formulas/expression.hpp"
#include "host/formulas/reference_style.hpp"
#include "host/workbooks/readers.hpp"

namespace dravik::host {

struct Workbook;

/// A cell that holds a constant, a formula or a piece of a spill. It keeps its address in memory when it is moved.
struct Cell {
    enum class State : std::uint8_t { Clean, Dirty, AwaitingPrecedents };

    Sheet* sheet = nullptr;
    Position position;
    Value value;
    std::unique_ptr<Expression> formula;
    /// The formula cell whose array has spilled into this one.
    Cell* anchor = nullptr;
    /// The area that the formula's array covers, or would cover if it were not blocked.
    std::optional<Area> spill;
    bool is_blocked = false;
    /// Where the array cannot spill, a cell last found in its way, so that one cleared elsewhere in its area costs a
    /// look at one place.
    std::optional<Position> blocker;
    bool is_circular = false;
    State state = State::Clean;

    /// The cells that show this one's result.
    Area extent() const { return spill && !is_blocked ? *spill : Area::of(position); }

    /// What the formula bar shows: "=B2+1" or "=R[1]C[1]+1", or a constant.
    std::string formula_text(ReferenceStyle style = ReferenceStyle::A1) const;
};

struct Sheet {
    Workbook* workbook = nullptr;
    std::uint64_t id = 0;
    std::string name;
    std::unordered_map<Position, Cell, AddressHash> cells;
    /// Set where the calculator has found one of the sheet's cells in a circle, until a look finds none there: cells
    /// stay on their sheet, and one moved or copied to another is a new cell, calculated anew.
    mutable bool may_hold_circles = false;
    Readers readers;
    /// The cells whose arrays cannot spill, watching the areas they want.
    Readers blocked;
    /// Every cell is locked, as a new one is in Excel, so a protected sheet takes no edit of its cells.
    bool is_protected = false;
    /// The places marked Hidden, with a formula or not. They keep the mark as cells move, and lose it as they go.
    std::unordered_set<Position, AddressHash> hidden;
    /// Range.ID, by place: a label that a program gives a cell. It moves with its cell as rows and columns come and go
    /// or the cell is cut and pasted, goes when the cell is cleared, and is neither copied nor saved.
    std::unordered_map<Position, std::string, AddressHash> labels;

    /// What Excel does not show in the formula bar, nor through function 588.
    bool hides_formula_at(Position position) const { return is_protected && hidden.contains(position); }

    Cell* find(Position position);

    /// Makes the cell when there is none.
    Cell& at(Position position);

    /// In no particular order, and in time bounded by both the area's size and the number of cells.
    std::vector<Cell*> cells_in(const Area& area);

    /// A1 when the sheet is empty. Kept, as Excel keeps it, until a cell comes or goes.
    Area used_area() const;
    /// Whatever changes which cells the sheet holds calls this, except `at`, which does it itself.
    void forget_used_area() { known_used_area.reset(); }

    /// "[Book1]Sheet1".
    std::string qualified_name() const;

    /// What `used_area` found, until a cell comes or goes.
    mutable std::optional<Area> known_used_area;
};

struct Workbook {
    std::uint64_t id = 0;
    std::string name;
    std::vector<std::unique_ptr<Sheet>> sheets;
    Sheet* active_sheet = nullptr;

    /// Ignoring case.
    Sheet* find_sheet(std::string_view sheet_name) const;
};

/// "B2" with its sheet: "[Book1]Sheet1!B2".
std::string to_string(const Cell& cell);

}  // namespace dravik::host
