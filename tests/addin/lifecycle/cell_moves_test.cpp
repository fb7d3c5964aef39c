#include "addin/lifecycle/cell_moves.hpp"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "addin/registry/formula_text.hpp"

namespace dravik::addin {
namespace {

constexpr SheetId sheet = 3;

MovingCell moving(std::int32_t row, const std::string& formula, const std::string& handle) {
    return {.cell = {sheet, row, 3},
            .formula = formula,
            .shape = formula_shape(formula),
            .handle = handle,
            .how = Unsettled::Gone};
}

Candidate place(std::int32_t row, const std::string& text, const std::string& handle) {
    return {.place = {sheet, row, 3}, .text = text, .shape = formula_shape(text), .handle = handle};
}

// Two cells that ask the engine for the same thing with the same inputs answer one handle, and two rows inserted above
// them take both down; the one of them whose new place holds a tracked cell, which Excel shows as it was, leaves a
// single place that shows the handle. Neither can be told by it, and each would have gone there, two cells onto one
// place, which the registry and the engine refuse.
TEST(CellMoves, TakeNoCellToAPlaceByAHandleThatAnotherAnsweredToo) {
    const std::string handle = "VJEngine:EvaluationResults:1:15";
    const std::string results = "=VJ.EVALUATE.RESULTS(B1, B13, {\"Value\"; \"Sensitivities\"})";
    const std::vector<MovingCell> cells{
        moving(11, results, handle),
        moving(14, results, handle),
        moving(12, "=VJ.TRADE.CREATE(\"trade13\", B8, A13, \"\", \"Pay\")", "VJEngine:SwapTrade:1:12"),
    };
    const std::vector<Candidate> candidates{
        place(16, "=VJ.EVALUATE.RESULTS(B1, B15, {\"Value\"; \"Sensitivities\"})", handle),
        place(14, "=VJ.TRADE.CREATE(\"trade13\", B10, A15, \"\", \"Pay\")", "VJEngine:SwapTrade:1:12"),
    };
    const std::vector<CellMove> moves = find_moves(cells, candidates);
    std::set<CellId> destinations;
    for (const CellMove& move : moves)
        EXPECT_TRUE(destinations.insert(move.to).second) << "row " << move.to.row;
    // The trade, whose handle no other cell answered, is still found by it.
    ASSERT_EQ(moves.size(), 1U);
    EXPECT_EQ(moves.front().from, (CellId{sheet, 12, 3}));
    EXPECT_EQ(moves.front().to, (CellId{sheet, 14, 3}));
}

}  // namespace
}  // namespace dravik::addin
