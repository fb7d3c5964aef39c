#pragma once

#include <cstddef>
#include <optional>
#include <span>

#include "dravik/core/result.hpp"
#include "dravik/math/lu_solve.hpp"
#include "dravik/math/sparse_matrix.hpp"

namespace dravik {

/// How the nodes of a curve move with its quotes: the derivative of each node after the first, in order of date, with
/// respect to each quote. Either given row by row, or implied by the equations that the nodes solve, and then worked
/// out only for the derivatives that a valuation asks to carry over, so that a curve of many nodes never holds a dense
/// matrix of them by its quotes.
class NodeSensitivities {
public:
    /// Row k: node k+1's derivative by each quote.
    explicit NodeSensitivities(SparseMatrix by_quote) : by_quote_(std::move(by_quote)) {}

    /// The nodes solve F(nodes, quotes) = 0, so they move by -(dF/dnodes)^-1 dF/dquotes. `residuals_by_node` is
    /// dF/dnodes and `residuals_by_quote` is -dF/dquotes, one row for each equation. Fails "Singular Jacobian".
    static Result<NodeSensitivities> implied(const SparseMatrix& residuals_by_node, SparseMatrix residuals_by_quote);

    std::size_t node_count() const { return by_quote_.rows(); }
    std::size_t quote_count() const { return by_quote_.columns(); }

    /// Sets each quote's derivative from one derivative for each node.
    void to_quote_derivatives(std::span<const double> by_node, std::span<double> by_quote) const;

private:
    NodeSensitivities(SparseLu transposed_residuals_by_node, SparseMatrix residuals_by_quote)
        : transposed_residuals_by_node_(std::move(transposed_residuals_by_node)),
          by_quote_(std::move(residuals_by_quote)) {}

    /// Present when the derivatives are implied, and then `by_quote_` holds -dF/dquotes.
    std::optional<SparseLu> transposed_residuals_by_node_;
    SparseMatrix by_quote_;
};

}  // namespace dravik
