#pragma once

#include <span>
#include <string>
#include <vector>

#include "addin/registry/workbook_registry.hpp"
#include "addin/xl/cell_id.hpp"

// Where tracked cells went when Excel told nothing of their moving, found from the formulas alone.
namespace dravik::addin {

/// A tracked cell whose place no longer shows its formula as its last call read it: gone from there, or only the same
/// shape, as Excel rewrites references, which another cell moved there would show too.
struct MovingCell {
    CellId cell;
    std::string formula;
    std::string shape;
    bool is_gone = false;
};

/// A place where a moving cell's formula may now be: one where no tracked cell has its own.
struct Candidate {
    CellId place;
    std::string text;
    std::string shape;
};

/// The cells move together, as rows inserted or a cut and paste move them, so the way that the most gone cells'
/// formulas can have gone is tried first, and so on: a formula found as it was counts twice, one of the same shape
/// once, and a tie goes to the shorter way. Ways within a sheet come before those to another, where a copy of the
/// sheet may hold the same formulas at the same places. Each cell moves to a place of its formula's shape where no
/// other has gone; a cell that is not gone may move too, by a way that gone cells have found.
std::vector<CellMove> find_moves(std::span<const MovingCell> cells, std::span<const Candidate> candidates);

}  // namespace dravik::addin
