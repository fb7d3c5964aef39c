/*
 * Solves linear systems with Eigen, either dense in one call or sparse in two steps, where one
 * decomposition serves many right sides. Sizes are checked before Eigen sees them, and results
 * that are not finite are turned into solver failures. A singular matrix and a matrix or solution
 * with values that are not finite share one message.
 */
#include "dravik/math/lu_solve.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include <Eigen/LU>
#include <Eigen/SparseLU>

namespace dravik {
namespace {

using RowByRow = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;

// The map copies nothing, so it is valid only while the matrix lives. Its row-major type has to
// match the order of the entries.
Eigen::Map<const RowByRow> mapped(const Matrix& matrix) {
    return {matrix.entries().data(), static_cast<Eigen::Index>(matrix.rows()),
            static_cast<Eigen::Index>(matrix.columns())};
}

using Sparse = Eigen::SparseMatrix<double, Eigen::ColMajor, int>;

}  // namespace

struct SparseLu::Decomposition {
    Eigen::SparseLU<Sparse> lu;
};

Result<SparseLu> SparseLu::decompose(const SparseMatrix& matrix) {
    // The sparse matrix is indexed by `int`, so a larger size would not survive the casts below.
    if (matrix.columns() != matrix.rows() || matrix.rows() > std::numeric_limits<int>::max())
        return fail::solver("Linear system dimensions are inconsistent");
    std::vector<Eigen::Triplet<double, int>> entries;
    entries.reserve(matrix.entry_count());
    for (std::size_t i = 0; i < matrix.rows(); ++i)
        for (const auto [column, value] : matrix.row(i)) {
            if (!std::isfinite(value)) return fail::solver("Singular Jacobian");
            entries.emplace_back(static_cast<int>(i), static_cast<int>(column), value);
        }
    const auto size = static_cast<Eigen::Index>(matrix.rows());
    Sparse sparse(size, size);
    // Entries at the same position would be added together here.
    sparse.setFromTriplets(entries.begin(), entries.end());

    auto decomposition = std::make_shared<Decomposition>();
    decomposition->lu.compute(sparse);
    if (decomposition->lu.info() != Eigen::Success) return fail::solver("Singular Jacobian");
    return SparseLu(std::move(decomposition));
}

std::size_t SparseLu::size() const {
    return static_cast<std::size_t>(decomposition_->lu.rows());
}

Result<std::vector<double>> SparseLu::solve(std::span<const double> right_side) const {
    // Eigen checks sizes only by assertion, which release builds usually drop.
    if (right_side.size() != size()) return fail::solver("Linear system dimensions are inconsistent");
    std::vector<double> solution(right_side.size());
    const Eigen::Map<const Eigen::VectorXd> given(right_side.data(), static_cast<Eigen::Index>(right_side.size()));
    Eigen::Map<Eigen::VectorXd>(solution.data(), static_cast<Eigen::Index>(solution.size())) =
        decomposition_->lu.solve(given);
    // A decomposition can succeed on a nearly singular matrix and still give a solution that
    // overflows.
    if (!std::ranges::all_of(solution, [](double x) { return std::isfinite(x); }))
        return fail::solver("Singular Jacobian");
    return solution;
}

Result<std::vector<double>> lu_solve(const Matrix& jacobian, std::span<const double> right_side) {
    // A matrix of one column keeps its entries in the order of the list, so they can be copied
    // straight in and out.
    Matrix column(right_side.size(), 1);
    std::ranges::copy(right_side, column.entries().begin());
    DRAVIK_TRY(const Matrix solution, lu_solve(jacobian, column));
    return std::vector(solution.entries().begin(), solution.entries().end());
}

Result<Matrix> lu_solve(const Matrix& jacobian, const Matrix& right_sides) {
    if (jacobian.columns() != jacobian.rows() || right_sides.rows() != jacobian.rows())
        return fail::solver("Linear system dimensions are inconsistent");
    Matrix solutions(right_sides.rows(), right_sides.columns());
    // With no unknowns or no right sides there is nothing to solve, and the matrix is not
    // examined, even if it is singular.
    if (solutions.entries().empty()) return solutions;

    const Eigen::PartialPivLU<Eigen::MatrixXd> lu(mapped(jacobian));
    const Eigen::MatrixXd solved = lu.solve(mapped(right_sides));
    // This decomposition does not report singularity itself, so the pivots are read from the
    // diagonal. For rows (1, 2) and (2, 4), the pivot row is (2, 4) and the next pivot is 2 - 0.5
    // * 4 = 0. A tiny pivot passes as long as everything stays finite.
    const bool has_zero_pivot = (lu.matrixLU().diagonal().array() == 0.0).any();
    if (has_zero_pivot || !lu.matrixLU().allFinite() || !solved.allFinite()) return fail::solver("Singular Jacobian");
    // Eigen's result is stored by column; assigning through the row-major map puts it into row
    // order.
    Eigen::Map<RowByRow>(solutions.entries().data(), solved.rows(), solved.cols()) = solved;
    return solutions;
}

}  // namespace dravik
