/*
 * Carries derivatives by curve node over to derivatives by quote, either through a given matrix or
 * by a solve with the transposed Jacobian, which is decomposed once in advance.
 */
#include "dravik/termstructures/node_sensitivities.hpp"

#include <algorithm>
#include <utility>

namespace dravik {

Result<NodeSensitivities> NodeSensitivities::implied(const SparseMatrix& residuals_by_node,
                                                     SparseMatrix residuals_by_quote) {
    ensure(residuals_by_node.rows() == residuals_by_quote.rows(), "there is a right side for each equation");
    // Equations are visited in ascending order, so each row of the transpose gets its entries in
    // ascending column order.
    std::vector<std::vector<SparseMatrix::Entry>> transposed(residuals_by_node.columns());
    for (std::size_t i = 0; i < residuals_by_node.rows(); ++i)
        for (const auto [column, value] : residuals_by_node.row(i))
            transposed.at(column).push_back({i, value});
    SparseMatrix transpose(residuals_by_node.rows());
    for (const std::vector<SparseMatrix::Entry>& row : transposed) {
        transpose.add_row();
        for (const auto [column, value] : row)
            transpose.add_to_last_row(column, value);
    }
    DRAVIK_TRY(SparseLu decomposed, SparseLu::decompose(transpose));
    return NodeSensitivities(std::move(decomposed), std::move(residuals_by_quote));
}

void NodeSensitivities::to_quote_derivatives(std::span<const double> by_node, std::span<double> by_quote) const {
    ensure(by_node.size() == node_count() && by_quote.size() == quote_count(),
           "there is a derivative for each node and for each quote");
    // The products below add to what the span holds, so it is cleared first. The early return for
    // all-zero node derivatives relies on this too.
    std::ranges::fill(by_quote, 0.0);
    if (!transposed_residuals_by_node_) {
        by_quote_.add_transposed_product(by_node, by_quote);
        return;
    }
    // The derivatives by quote are by_node' J^-1 R = (J'^-1 by_node)' R: one solve, not one for each quote.
    if (std::ranges::all_of(by_node, [](double derivative) { return derivative == 0.0; })) return;
    // With J = 2, R = 6 and a node derivative of 3, the solve gives 1.5 and the product 1.5 * 6 =
    // 9, the same as 3 * (6 / 2).
    const Result<std::vector<double>> by_equation = transposed_residuals_by_node_->solve(by_node);
    ensure(by_equation.has_value(), "a decomposed Jacobian solves every finite right side");
    by_quote_.add_transposed_product(*by_equation, by_quote);
}

}  // namespace dravik
